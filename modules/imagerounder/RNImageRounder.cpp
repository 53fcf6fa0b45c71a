/*
 * Carries one rounding call from the scripts to a settled promise. readRequest downloads the image
 * and reads the options on the calling queue, and rejects by itself on failure. The finished
 * request then moves to a global queue, where what round gives goes straight into saveAndSettle.
 */
#include "modules/imagerounder/RNImageRounder.h"

#include "modules/imagerounder/Utils/ImageRounderPromise.h"
#include "modules/imagerounder/Utils/ImageRounderUtils.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIImage.h"

RCT_EXPORT_MODULE(RNImageRounder);

void RNImageRounder::registerModule() {
    RCTRegisterModule<RNImageRounder>(kName);
}

void RNImageRounder::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("cropToRoundedImage", &RNImageRounder::cropToRoundedImage);
}

dispatch_queue_t RNImageRounder::methodQueue() {
    if (!queue_) {
        std::string label = ImageRounderUtils::ImageRounderErrorDomain() + ".CropToRoundedImageQueue";
        queue_ = dispatch_queue_create(label.c_str());
    }
    return queue_;
}

void RNImageRounder::cropToRoundedImage(std::string imageURL, ScriptMap options,
                                        RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    auto request = ImageRounderPromise::readRequest(imageURL, options, reject);
    if (!request)
        return;
    // The request is captured by value because this method returns before the block runs. A nil
    // result of round is passed on unchecked, since saveAndSettle turns it into the rejection.
    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_HIGH), [request = *request, resolve,
                                                                             reject] {
        ImageRounderPromise::saveAndSettle(request.round(), request.size, request.fileName, resolve, reject);
    });
}
