#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSError.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/quartz/CGGeometry.h"

class UIColor;
class UIImage;

// The steps of rounding an image for the scripts, shared by the image-rounding module and
// the shell's utilities. Options (a script map, every key optional):
//   "targetImageSize"  side of the square result in points (default: the image's shorter side)
//   "borderWidth"      in points (default 0)
//   "borderColor"      "#RRGGBB" (default: none)
//   "fileName"         the file's name in Documents, without ".png" (default "rounded_image")
// Every step may run on any thread.
namespace ImageRounderUtils {

// Why saveImage found no path: codes of ImageRounderErrorDomain().
enum ErrorCode : long {
    kUnsafeFileName = 400,     // the name would leave the documents folder
    kNoDocumentsFolder = 500,  // there is no documents folder
    kWriteFailed = 501,        // encoding or writing failed (the cause under NSUnderlyingError)
};
// The main bundle's identifier (the product's reverse-DNS name).
std::string ImageRounderErrorDomain();

// The whole content at a file, http or https URL, decoded; nil when it cannot be read (an
// HTTP error status included) or is not an image.
std::shared_ptr<UIImage> downloadOriginalImage(const std::string& url);

CGSize getImageTargetSizeFromImage(const std::shared_ptr<UIImage>& image, const ScriptValue& options);
CGFloat getImageTargetBorderWidthFromOptions(const ScriptValue& options);
std::shared_ptr<UIColor> getImageTargetBorderColorFromOptions(const ScriptValue& options);
std::string getImageTargetFileNameFromOptions(const ScriptValue& options);

// The circle of UIImage+RoundedImage.h; nil when the size cannot make a bitmap.
std::shared_ptr<UIImage> roundImage(const std::shared_ptr<UIImage>& image, CGSize targetImageSize,
                                    CGFloat borderWidth, const std::shared_ptr<UIColor>& borderColor);
// The same pixels at the main screen's scale.
std::shared_ptr<UIImage> scaleImageToDevice(const std::shared_ptr<UIImage>& image);
// Writes the image as a PNG to Documents/<fileName>.png atomically, replacing an earlier
// file; answers the full path, or none and the reason in `error`.
std::optional<std::string> saveImage(const std::shared_ptr<UIImage>& image, const std::string& fileName,
                                     NSErrorPtr* error = nullptr);

}  // namespace ImageRounderUtils
