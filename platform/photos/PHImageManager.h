#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/avfoundation/AVAsset.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/photos/PHAsset.h"
#include "platform/quartz/CGGeometry.h"
#include "platform/uikit/UIImage.h"

using PHImageRequestID = int32_t;
inline constexpr PHImageRequestID PHInvalidImageRequestID = 0;

// Keys of a result's information map.
inline const char* const PHImageResultIsDegradedKey = "PHImageResultIsDegradedKey";
inline const char* const PHImageResultRequestIDKey = "PHImageResultRequestIDKey";
inline const char* const PHImageErrorKey = "PHImageErrorKey";

enum class PHImageContentMode { AspectFit = 0, AspectFill = 1 };
enum class PHImageRequestOptionsDeliveryMode { Opportunistic = 0, HighQualityFormat = 1, FastFormat = 2 };
enum class PHVideoRequestOptionsVersion { Current = 0, Original = 1 };

struct PHImageRequestOptions {
    bool synchronous = false;
    bool networkAccessAllowed = false;
    PHImageRequestOptionsDeliveryMode deliveryMode = PHImageRequestOptionsDeliveryMode::Opportunistic;
};

struct PHVideoRequestOptions {
    bool networkAccessAllowed = false;
    PHImageRequestOptionsDeliveryMode deliveryMode = PHImageRequestOptionsDeliveryMode::Opportunistic;
    PHVideoRequestOptionsVersion version = PHVideoRequestOptionsVersion::Current;
    // Reports of a download from the cloud; the library here holds every file, so it is
    // not called.
    std::function<void(double progress, const NSErrorPtr& error)> progressHandler;
};

// Loads the library's images, image data and videos. Asynchronous requests answer on a
// global queue; a synchronous one on the calling thread before it returns. An
// asynchronous opportunistic image request first delivers a small degraded image
// (information PHImageResultIsDegradedKey true), then the final one.
class PHImageManager {
public:
    static PHImageManager& defaultManager();

    // The image turned upright and scaled to cover (fill) or fit the target size in
    // pixels, never beyond its own size.
    PHImageRequestID requestImageForAsset(
        const PHAssetPtr& asset, CGSize targetSize, PHImageContentMode contentMode,
        const PHImageRequestOptions& options,
        std::function<void(const UIImagePtr& image, const ScriptValue& info)> handler);
    // The original file's bytes and uniform type; on failure no data and PHImageErrorKey.
    PHImageRequestID requestImageDataForAsset(
        const PHAssetPtr& asset, const PHImageRequestOptions& options,
        std::function<void(const std::optional<NSData>& data, const std::string& dataUTI,
                           const ScriptValue& info)>
            handler);
    PHImageRequestID requestAVAssetForVideo(
        const PHAssetPtr& asset, const PHVideoRequestOptions& options,
        std::function<void(const AVAssetPtr& asset, const ScriptValue& info)> handler);
    // A cancelled request that has not answered yet never does.
    void cancelImageRequest(PHImageRequestID requestID);

private:
    PHImageRequestID nextRequestID();
    bool isCancelled(PHImageRequestID requestID);

    std::mutex mutex_;
    PHImageRequestID lastRequestID_ = 0;
    std::set<PHImageRequestID> cancelled_;
};
