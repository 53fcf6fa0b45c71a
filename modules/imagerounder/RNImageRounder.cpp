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
    using namespace ImageRounderUtils;
    auto image = downloadOriginalImage(imageURL);
    if (!image) {
        ImageRounderPromise::rejectDownloadFailed(reject, imageURL);
        return;
    }
    CGSize size = getImageTargetSizeFromImage(image, options);
    CGFloat borderWidth = getImageTargetBorderWidthFromOptions(options);
    auto borderColor = getImageTargetBorderColorFromOptions(options);
    std::string fileName = getImageTargetFileNameFromOptions(options);

    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_HIGH), [=] {
        ImageRounderPromise::saveAndSettle(roundImage(image, size, borderWidth, borderColor), size, fileName,
                                           resolve, reject);
    });
}
