#include "modules/imagerounder/RNImageRounder.h"

#include "modules/imagerounder/Utils/ImageRounderUtils.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIImage.h"

RCT_EXPORT_MODULE(RNImageRounder);

namespace {

const char* rejectionCodeFor(const NSErrorPtr& error) {
    switch (error ? error->code() : 0) {
        case ImageRounderUtils::kNoDocumentsFolder:
            return "file_path_missing";
        case ImageRounderUtils::kUnsafeFileName:
            return "invalid_file_name";
        default:
            return "file_write_failed";
    }
}

}  // namespace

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
        reject("image_download_failed", "Could not read an image at '" + imageURL + "'", nullptr);
        return;
    }
    CGSize size = getImageTargetSizeFromImage(image, options);
    CGFloat borderWidth = getImageTargetBorderWidthFromOptions(options);
    auto borderColor = getImageTargetBorderColorFromOptions(options);
    std::string fileName = getImageTargetFileNameFromOptions(options);

    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_HIGH), [=] {
        auto rounded = roundImage(image, size, borderWidth, borderColor);
        if (!rounded) {
            reject("image_rounding_failed",
                   "Could not round the image to " + std::to_string(size.width) + " points", nullptr);
            return;
        }
        NSErrorPtr error;
        auto path = saveImage(scaleImageToDevice(rounded), fileName, &error);
        if (!path) {
            reject(rejectionCodeFor(error), error->localizedDescription(), error);
            return;
        }
        resolve(*path);
    });
}
