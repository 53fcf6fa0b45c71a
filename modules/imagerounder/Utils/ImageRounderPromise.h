#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/quartz/CGGeometry.h"
#include "platform/runtime/RCTBridgeModule.h"

class UIColor;
class UIImage;

// How the scripts' rounding calls settle, the same for every module that rounds images:
// "image_download_failed" (unreadable or not an image), "image_rounding_failed" (a size
// that makes no bitmap), "file_path_missing" (no documents folder), "invalid_file_name" (a
// name that leaves it), "file_write_failed"; else the written PNG's full path.
namespace ImageRounderPromise {

// What a rounding call asks for: the image read from its URL and the options' values.
struct RoundingRequest {
    std::shared_ptr<UIImage> image;
    CGSize size;
    CGFloat borderWidth;
    std::shared_ptr<UIColor> borderColor;
    std::string fileName;

    std::shared_ptr<UIImage> round() const;
};

// Reads the image and the options; when the image cannot be read, rejects and answers nil.
std::optional<RoundingRequest> readRequest(const std::string& imageURL, const ScriptValue& options,
                                           const RCTPromiseRejectBlock& reject);
// `rounded` is what rounding to `size` gave (nil: it failed); scales it to the device and
// saves it under the file name.
void saveAndSettle(const std::shared_ptr<UIImage>& rounded, CGSize size, const std::string& fileName,
                   const RCTPromiseResolveBlock& resolve, const RCTPromiseRejectBlock& reject);

}  // namespace ImageRounderPromise
