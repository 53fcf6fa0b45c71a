#include "modules/media/UploadItem/RNUploadUtils.h"

#include <sys/stat.h>

#include <cmath>

#include "platform/avfoundation/AVAssetImageGenerator.h"
#include "platform/foundation/NSFileSystemRepresentation.h"
#include "platform/foundation/NSURL.h"
#include "platform/imageio/CGImageDestination.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"

namespace {

const char* const kAssetScheme = "ph://";
const char* const kFileScheme = "file://";

// "/a/b.jpg" gives "b.jpg", a path without a slash comes back whole, and one ending in a slash
// gives an empty name.
std::string lastPathComponentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

PHAssetPtr firstAssetWithIdentifier(const std::string& identifier) {
    auto assets = PHAsset::fetchAssetsWithLocalIdentifiers({identifier});
    return assets.empty() ? nullptr : assets.front();
}

float floatFrom(const ScriptValue& value) {
    if (!value.is_number())
        return 0;
    double number = value.get<double>();
    // Clamping comes before the cast because converting a double beyond float's range is
    // undefined: 1e39 becomes 3.4e38. NaN and infinities give 0.
    return std::isfinite(number) ? static_cast<float>(std::clamp(number, -3.4e38, 3.4e38)) : 0;
}

CGImageMetadata metadataFrom(const ScriptValue& map) {
    CGImageMetadata metadata;
    if (!map.is_object())
        return metadata;
    // Orientation runs from 1 to 8 in EXIF, so 0 becomes 1 and 12 becomes 8; a fraction is cut off
    // by the cast.
    if (auto orientation = map.find("Orientation"); orientation != map.end() && orientation->is_number())
        metadata.orientation = static_cast<int>(std::clamp(orientation->get<double>(), 1.0, 8.0));
    if (auto exif = map.find("{Exif}"); exif != map.end() && exif->is_object()) {
        if (auto date = script::stringForKey(*exif, "DateTimeOriginal"))
            metadata.dateTimeOriginal = *date;
        if (auto date = script::stringForKey(*exif, "DateTimeDigitized"))
            metadata.dateTimeDigitized = *date;
    }
    if (auto gps = map.find("{GPS}"); gps != map.end() && gps->is_object()) {
        // The sign comes from the reference letter, not from the number: 33.9 with "S" gives
        // -33.9, and with "N" or no reference 33.9. Taking the absolute value first keeps -33.9
        // with "S" from being flipped to positive. A missing or non-numeric value leaves the
        // coordinate unset.
        auto signedDegrees = [&](const char* key, const char* refKey,
                                 char negative) -> std::optional<double> {
            auto value = gps->find(key);
            if (value == gps->end() || !value->is_number())
                return std::nullopt;
            auto ref = script::stringForKey(*gps, refKey);
            double degrees = std::fabs(value->get<double>());
            return ref && !ref->empty() && (*ref)[0] == negative ? -degrees : degrees;
        };
        metadata.latitude = signedDegrees("Latitude", "LatitudeRef", 'S');
        metadata.longitude = signedDegrees("Longitude", "LongitudeRef", 'W');
    }
    return metadata;
}

}  // namespace

bool RNUploadUtils::isAsset(const std::string& uri) {
    return uri.starts_with(kAssetScheme);
}

std::string RNUploadUtils::convertUriToAssetId(const std::string& uri) {
    return uri.size() > 5 ? uri.substr(5) : std::string();
}

std::string RNUploadUtils::convertAssetIdToUri(const std::string& identifier) {
    return kAssetScheme + identifier;
}

bool RNUploadUtils::isFile(const std::string& uri) {
    return uri.starts_with(kFileScheme);
}

std::string RNUploadUtils::convertUriToFile(const std::string& uri) {
    return uri.size() > 7 ? uri.substr(7) : std::string();
}

// Follows the chain of presented controllers to its end, since UIKit refuses to present from a
// controller that is already presenting another. Null without a key window or root controller.
std::shared_ptr<UIViewController> RNUploadUtils::topViewController() {
    auto window = UIApplication::sharedApplication()->keyWindow();
    auto controller = window ? window->rootViewController() : nullptr;
    while (controller && controller->presentedViewController())
        controller = controller->presentedViewController();
    return controller;
}

// For library items `sync` makes the request finish before this returns; otherwise the callback
// comes later and can run more than once, first with a quick picture. File items are decoded on
// the calling thread whatever `sync` says.
void RNUploadUtils::getImage(const ScriptValue& item, bool sync, ImageCallback callback) {
    std::string uri = script::stringForKey(item, "uri").value_or("");
    if (isAsset(uri)) {
        auto asset = firstAssetWithIdentifier(convertUriToAssetId(uri));
        if (!asset)
            return;
        std::string name = getOriginalFilenameForAssetResource(getOriginalAssetResourceForAsset(*asset));
        PHImageRequestOptions options;
        options.networkAccessAllowed = true;
        options.synchronous = sync;
        PHImageManager::defaultManager().requestImageForAsset(
            asset, targetSizeForItem(item), PHImageContentMode::AspectFill, options,
            [callback, name](const UIImagePtr& image, const ScriptValue&) { callback(image, name); });
        return;
    }
    if (!isFile(uri))
        return;
    std::string path = convertUriToFile(uri);
    std::string name = lastPathComponentOf(path);
    if (!hasFileSystemRepresentation(path)) {
        callback(nullptr, name);
        return;
    }
    // For files the item's "type" decides how the path is read; without "video" there it is opened
    // as a still image. The frame is taken at 1 second.
    if (script::stringForKey(item, "type") == std::optional<std::string>("video")) {
        AVAssetImageGenerator generator(AVURLAsset::URLAssetWithPath(path));
        generator.setAppliesPreferredTrackTransform(true);
        auto frame = generator.copyCGImageAtTime(1);
        callback(frame ? UIImage::imageWithCGImage(frame) : nullptr, name);
        return;
    }
    callback(imageAtPath(path), name);
}

UIImagePtr RNUploadUtils::imageAtPath(const std::string& path) {
    auto source = CGImageSource::createWithPath(path);
    return UIImage::imageWithCGImage(source ? source->createUprightImage() : nullptr);
}

CGSize RNUploadUtils::targetSizeForItem(const ScriptValue& item) {
    if (!item.is_object())
        return CGSizeZero;
    // A missing or non-numeric side becomes 0, so {"width": 300} gives 300 × 0.
    return {floatFrom(item.value("width", ScriptValue())), floatFrom(item.value("height", ScriptValue()))};
}

// The returned ID can be cancelled only for a library request that was really started. A file or a
// missing library item answers PHInvalidImageRequestID, with its callback already run, and
// cancelGetVideoOperation ignores that ID.
PHImageRequestID RNUploadUtils::getVideo(const std::string& uri, VideoProgressCallback progress,
                                         VideoCallback callback) {
    if (isAsset(uri)) {
        auto asset = firstAssetWithIdentifier(convertUriToAssetId(uri));
        if (!asset) {
            callback(nullptr, {});
            return PHInvalidImageRequestID;
        }
        std::string name = getOriginalFilenameForAssetResource(getOriginalAssetResourceForAsset(*asset));
        PHVideoRequestOptions options;
        options.networkAccessAllowed = true;
        options.deliveryMode = PHImageRequestOptionsDeliveryMode::HighQualityFormat;
        // Current asks for the video with the user's edits applied, although the name above is
        // that of the original resource.
        options.version = PHVideoRequestOptionsVersion::Current;
        if (progress)
            options.progressHandler = [progress](double value, const NSErrorPtr& error) {
                progress(error, value);
            };
        return PHImageManager::defaultManager().requestAVAssetForVideo(
            asset, options,
            [callback, name](const AVAssetPtr& video, const ScriptValue&) { callback(video, name); });
    }
    if (!isFile(uri))
        return PHInvalidImageRequestID;
    // NSURL's path has percent escapes decoded, "%20" to a space for example; the plain cut serves
    // when the uri does not parse.
    auto url = NSURL::URLWithString(uri);
    std::string path = url ? url->path() : convertUriToFile(uri);
    std::string name = url ? url->lastPathComponent() : lastPathComponentOf(path);
    callback(hasFileSystemRepresentation(path) ? AVURLAsset::URLAssetWithPath(path) : nullptr, name);
    return PHInvalidImageRequestID;
}

void RNUploadUtils::cancelGetVideoOperation(PHImageRequestID requestID) {
    if (requestID != PHInvalidImageRequestID)
        PHImageManager::defaultManager().cancelImageRequest(requestID);
}

// Nothing means the path could not be examined, which callers can tell from 0, an empty file.
std::optional<long long> RNUploadUtils::getFileSize(const std::string& path) {
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return static_cast<long long>(info.st_size);
}

std::optional<NSData> RNUploadUtils::getImageDataForImage(const UIImagePtr& image,
                                                          const ScriptValue& metadata) {
    if (!image)
        return std::nullopt;
    auto jpeg = CGImageJPEGData(image->CGImage(), 1.0);
    if (!jpeg)
        return std::nullopt;
    // Metadata is added to the finished JPEG in a second step. When that fails, the untagged JPEG
    // is still returned, so the picture is not lost over its tags.
    if (metadata.is_object() && !metadata.empty()) {
        if (auto tagged = CGImageJPEGDataAddingMetadata(*jpeg, metadataFrom(metadata)))
            return NSData(std::move(*tagged));
    }
    return NSData(std::move(*jpeg));
}

// Takes the first photo, video or audio resource in the library's order, or else the first of
// whatever kind. Nothing comes back only when the item has no resources.
std::optional<PHAssetResource> RNUploadUtils::getOriginalAssetResourceForAsset(const PHAsset& asset) {
    auto resources = PHAssetResource::assetResourcesForAsset(asset);
    for (const auto& resource : resources) {
        if (resource.type == PHAssetResourceType::Photo || resource.type == PHAssetResourceType::Video ||
            resource.type == PHAssetResourceType::Audio)
            return resource;
    }
    if (resources.empty())
        return std::nullopt;
    return resources.front();
}

// Prefers the full-size rendering that the library keeps for an edited item. An edited photo with
// both Photo and FullSizePhoto resources gives the latter here and the former from
// getOriginalAssetResourceForAsset; an unedited one gives the same from both.
std::optional<PHAssetResource> RNUploadUtils::getAssetResourceForAsset(const PHAsset& asset) {
    for (const auto& resource : PHAssetResource::assetResourcesForAsset(asset)) {
        if (resource.type == PHAssetResourceType::FullSizeVideo ||
            resource.type == PHAssetResourceType::FullSizePhoto)
            return resource;
    }
    return getOriginalAssetResourceForAsset(asset);
}

std::string RNUploadUtils::getOriginalFilenameForAssetResource(
    const std::optional<PHAssetResource>& resource) {
    if (!resource)
        return "Unknown";
    if (!resource->originalFilename.empty())
        return resource->originalFilename;
    // Used when the resource has no filename: "public.heic" gives "Unknown.heic", and a type not
    // listed gives "Unknown" without an extension.
    static const std::map<std::string, std::string> extensions = {{"public.jpeg", "jpeg"},
                                                                  {"public.png", "png"},
                                                                  {"public.heic", "heic"},
                                                                  {"public.mpeg-4", "mp4"},
                                                                  {"com.apple.quicktime-movie", "mov"}};
    auto found = extensions.find(resource->uniformTypeIdentifier);
    if (found != extensions.end())
        return "Unknown." + found->second;
    return "Unknown";
}
