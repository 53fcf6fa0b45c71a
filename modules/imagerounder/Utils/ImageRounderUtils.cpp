/*
 * Supplies the separate steps of a rounding call: loading the image, reading each option with its
 * default, rounding, rescaling and saving. The steps share no state, so their order comes only
 * from what each one takes: the target size may need the loaded image, and saving needs the
 * rounded one. Loading and rounding report failure as nil, while saveImage also gives an error
 * whose code tells the reasons apart.
 */
#include "modules/imagerounder/Utils/ImageRounderUtils.h"

#include "modules/imagerounder/Utils/ImageRounderColorUtils.h"
#include "modules/imagerounder/Utils/UIImage+RoundedImage.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSData+NSURLLoading.h"
#include "platform/foundation/NSFileSystemRepresentation.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/quartz/CGImage.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIScreen.h"

namespace ImageRounderUtils {

namespace {

constexpr const char* kDefaultFileName = "rounded_image";

NSErrorPtr rounderError(ErrorCode code, const std::string& description, NSErrorPtr underlying = nullptr) {
    ScriptValue userInfo = {{NSLocalizedDescriptionKey, description}};
    // Only the underlying error's description is kept, as text, because the user info is a script
    // value.
    if (underlying)
        userInfo[NSUnderlyingErrorKey] = underlying->localizedDescription();
    return NSError::errorWithDomain(ImageRounderErrorDomain(), code, userInfo);
}

}  // namespace

std::string ImageRounderErrorDomain() {
    // The fallback keeps the error domain and the queue label built from it non-empty when the
    // bundle has no identifier.
    return NSBundle::mainBundle()->bundleIdentifier().value_or("app");
}

std::shared_ptr<UIImage> downloadOriginalImage(const std::string& url) {
    // A NUL would end the text where the loader reads it: "a.png\0.txt" would read a.png.
    if (!hasFileSystemRepresentation(url))
        return nullptr;
    // No image larger than the decoder's limit can be decoded: such content is not read.
    NSURLLoadingOptions options;
    options.allowFileURLs = true;
    options.maximumBytes = CGImage::kMaximumFileBytes;
    auto data = NSURLLoading::dataWithContentsOfURL(url, options);
    // An empty body counts as a failed download and never reaches the decoder.
    if (!data || data->empty())
        return nullptr;
    return UIImage::imageWithData(*data);
}

// A given side wins over the image's own, and one that makes no bitmap shows up later as nil from
// roundImage. Without the option, an image of 300 by 200 points gives 200 by 200.
CGSize getImageTargetSizeFromImage(const std::shared_ptr<UIImage>& image, const ScriptValue& options) {
    if (auto side = script::numberForKey(options, "targetImageSize")) {
        auto points = static_cast<CGFloat>(static_cast<float>(*side));
        return {points, points};
    }
    CGSize size = image ? image->size() : CGSize{};
    CGFloat side = std::min(size.height, size.width);
    return {side, side};
}

CGFloat getImageTargetBorderWidthFromOptions(const ScriptValue& options) {
    return static_cast<float>(script::numberForKey(options, "borderWidth").value_or(0));
}

// Only a missing colour means no border. Text without hexadecimal digits still gives opaque black,
// which is drawn when the width is above 0.
std::shared_ptr<UIColor> getImageTargetBorderColorFromOptions(const ScriptValue& options) {
    if (auto text = script::stringForKey(options, "borderColor"))
        return ImageRounderColorUtils::colorFromHexString(*text);
    return UIColor::clearColor();
}

std::string getImageTargetFileNameFromOptions(const ScriptValue& options) {
    return script::stringForKey(options, "fileName").value_or(kDefaultFileName);
}

std::shared_ptr<UIImage> roundImage(const std::shared_ptr<UIImage>& image, CGSize targetImageSize,
                                    CGFloat borderWidth, const std::shared_ptr<UIColor>& borderColor) {
    // Only the width is passed on, as the result is square.
    return RoundedImage::roundedImageToSize(image, targetImageSize.width, borderWidth, borderColor);
}

std::shared_ptr<UIImage> scaleImageToDevice(const std::shared_ptr<UIImage>& image) {
    if (!image)
        return nullptr;
    // The pixels stay and only their size in points changes: 200 pixels at scale 2 measure 100
    // points, at a native scale of 4 they measure 50.
    return UIImage::imageWithCGImage(image->CGImage(), UIScreen::mainScreen()->nativeScale(), image->name());
}

std::optional<std::string> saveImage(const std::shared_ptr<UIImage>& image, const std::string& fileName,
                                     NSErrorPtr* error) {
    // Lets a failing step return in one expression and stores the reason only if the caller gave a
    // place for it.
    auto fail = [&](NSErrorPtr reason) -> std::optional<std::string> {
        if (error)
            *error = std::move(reason);
        return std::nullopt;
    };
    // The last argument expands a leading tilde, since the file is written and reported by its
    // full path.
    auto folders = NSSearchPathForDirectoriesInDomains(NSDocumentDirectory, NSUserDomainMask, true);
    if (folders.empty())
        return fail(rounderError(kNoDocumentsFolder, "Could not create a file path"));
    std::string name = fileName + ".png";
    // The name is checked with its extension, exactly as it is joined to the folder below.
    if (!isSafeFileName(name))
        return fail(
            rounderError(kUnsafeFileName, "The file name '" + fileName + "' leaves the documents folder"));
    std::string path = folders.front() + "/" + name;
    auto png = UIImagePNGRepresentation(image);
    NSErrorPtr writeError;
    // When encoding fails, writeError is still null and the reported error carries no underlying
    // cause.
    if (!png || png->empty() || !png->writeToFile(path, true, &writeError))
        return fail(rounderError(kWriteFailed, "Could not write the image to '" + path + "'", writeError));
    return path;
}

}  // namespace ImageRounderUtils
