#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/avfoundation/AVAsset.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHImageManager.h"
#include "platform/uikit/UIImage.h"

class UIViewController;

// What every part of the media package shares: telling media URIs apart ("ph://" plus a
// library identifier, "file://" plus a path), loading an item's image or video, its
// resources and file name, and the controller screens are presented on.
class RNUploadUtils {
public:
    static bool isAsset(const std::string& uri);
    static std::string convertUriToAssetId(const std::string& uri);
    static std::string convertAssetIdToUri(const std::string& identifier);
    static bool isFile(const std::string& uri);
    // The rest of the URI as written (percent escapes stay).
    static std::string convertUriToFile(const std::string& uri);

    // From the key window's root, the last controller of the presented chain; nil without one.
    static std::shared_ptr<UIViewController> topViewController();

    using ImageCallback = std::function<void(const UIImagePtr& image, const std::string& name)>;
    // The item's image ("uri"; "width" and "height" for library items; "type" "video" for a
    // video file, whose frame at 1 s is taken). A library request may first deliver a
    // degraded image unless `sync`; file loads and `sync` requests call back before
    // returning. Another scheme never calls back.
    static void getImage(const ScriptValue& item, bool sync, ImageCallback callback);
    // The picture of a photo file (JPEG, PNG, HEIC), upright; nil when unreadable.
    static UIImagePtr imageAtPath(const std::string& path);
    // An item's "width" and "height" as the 32-bit floats library requests take.
    static CGSize targetSizeForItem(const ScriptValue& item);

    using VideoCallback = std::function<void(const AVAssetPtr& video, const std::string& name)>;
    using VideoProgressCallback = std::function<void(const NSErrorPtr& error, double progress)>;
    // The item's video. A file (its URI read as a URL, escapes decoded) calls back at once
    // and answers 0; a library item answers the request's id and calls back later (with
    // nil when it cannot be loaded); another scheme answers 0 and never calls back.
    static PHImageRequestID getVideo(const std::string& uri, VideoProgressCallback progress,
                                     VideoCallback callback);
    static void cancelGetVideoOperation(PHImageRequestID requestID);

    // 64-bit: files of 4 GiB and more exist.
    static std::optional<long long> getFileSize(const std::string& path);

    // JPEG at quality 1 with the metadata (ImageIO's property keys: "Orientation",
    // "{Exif}" with "DateTimeOriginal" and "DateTimeDigitized", "{GPS}" with "Latitude",
    // "LatitudeRef", "Longitude", "LongitudeRef") when it has any entry.
    static std::optional<NSData> getImageDataForImage(const UIImagePtr& image, const ScriptValue& metadata);

    static std::optional<PHAssetResource> getOriginalAssetResourceForAsset(const PHAsset& asset);
    static std::optional<PHAssetResource> getAssetResourceForAsset(const PHAsset& asset);
    static std::string getOriginalFilenameForAssetResource(const std::optional<PHAssetResource>& resource);
};
