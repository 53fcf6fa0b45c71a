/*
 * Holds the two halves of a rounding call, with the rounding itself between them. readRequest
 * gathers the image and options into a RoundingRequest, round makes the picture, and saveAndSettle
 * writes it and settles the promise. A call is settled once: either readRequest rejects and gives
 * no request, or saveAndSettle ends in one resolve or reject.
 */
#include "modules/imagerounder/Utils/ImageRounderPromise.h"

#include "modules/imagerounder/Utils/ImageRounderUtils.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIImage.h"

namespace {

const char* imageRounderRejectionCode(const NSErrorPtr& error) {
    // A null error counts as code 0, which matches no case and so reads as a failed write, as
    // kWriteFailed does.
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

std::shared_ptr<UIImage> ImageRounderPromise::RoundingRequest::round() const {
    return ImageRounderUtils::roundImage(image, size, borderWidth, borderColor);
}

std::optional<ImageRounderPromise::RoundingRequest> ImageRounderPromise::readRequest(
    const std::string& imageURL, const ScriptValue& options, const RCTPromiseRejectBlock& reject) {
    using namespace ImageRounderUtils;
    // The image comes first because the default target size is taken from it.
    auto image = downloadOriginalImage(imageURL);
    if (!image) {
        reject("image_download_failed", "Could not read an image at '" + imageURL + "'", nullptr);
        return std::nullopt;
    }
    return RoundingRequest{
        image, getImageTargetSizeFromImage(image, options), getImageTargetBorderWidthFromOptions(options),
        getImageTargetBorderColorFromOptions(options), getImageTargetFileNameFromOptions(options)};
}

void ImageRounderPromise::saveAndSettle(const std::shared_ptr<UIImage>& rounded, CGSize size,
                                        const std::string& fileName, const RCTPromiseResolveBlock& resolve,
                                        const RCTPromiseRejectBlock& reject) {
    if (!rounded) {
        reject("image_rounding_failed",
               "Could not round the image to " + std::to_string(size.width) + " points", nullptr);
        return;
    }
    NSErrorPtr error;
    auto path =
        ImageRounderUtils::saveImage(ImageRounderUtils::scaleImageToDevice(rounded), fileName, &error);
    if (!path) {
        // saveImage fills the error whenever it gives no path, which is why it can be dereferenced
        // here without a check.
        reject(imageRounderRejectionCode(error), error->localizedDescription(), error);
        return;
    }
    resolve(*path);
}
