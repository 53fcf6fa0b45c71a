/*
 * Answers requests for a library asset's picture, raw bytes or video through a handler. Each
 * request takes a fresh id and builds a closure that loads the file, fills the information map and
 * calls the handler. The closure runs on a global queue, or at once for synchronous image and data
 * requests. Cancelling only records the id; the closures look it up before they deliver, so work
 * under way is not interrupted. The mutex guards the id counter and the cancelled set and is not
 * held while a handler runs, so a handler may call back into the manager.
 */
#include "platform/photos/PHImageManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/avfoundation/AVAssetImageGenerator.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileIO.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/uikit/UIGraphicsImageRenderer.h"

namespace {

// The asset's picture as it shows (photos turned by their EXIF orientation, videos by
// their track's transform, from their first frame).
CGImageRef uprightImageOfAsset(const PHAsset& asset) {
    if (asset.mediaType == PHAssetMediaType::Video) {
        AVAssetImageGenerator generator(AVURLAsset::URLAssetWithPath(asset.path));
        generator.setAppliesPreferredTrackTransform(true);
        return generator.copyCGImageAtTime(0);
    }
    auto source = CGImageSource::createWithPath(asset.path);
    return source ? source->createUprightImage() : nullptr;
}

UIImagePtr scaledImage(const CGImageRef& image, CGSize target, PHImageContentMode mode) {
    if (!image)
        return nullptr;
    double w = double(image->width()), h = double(image->height());
    double scale = 1;
    // A target without a positive width and height means full size. Otherwise 4000x3000 into
    // 400x400 has ratios 0.1 and 0.133: fit takes the smaller and gives 400x300, fill the larger
    // and gives 533x400 without cropping. The cap at 1.0 prevents enlarging.
    if (target.width > 0 && target.height > 0) {
        double sx = target.width / w, sy = target.height / h;
        scale = std::min(1.0, mode == PHImageContentMode::AspectFill ? std::max(sx, sy) : std::min(sx, sy));
    }
    // At least one pixel a side, since a very long, thin picture could otherwise round to 0.
    CGSize size{std::max(1.0, std::round(w * scale)), std::max(1.0, std::round(h * scale))};
    // An unchanged size skips the redraw and wraps the decoded image directly.
    if (size.width == w && size.height == h)
        return UIImage::imageWithCGImage(image);
    auto original = UIImage::imageWithCGImage(image);
    return UIGraphicsImageRenderer(size, 1).imageWithActions([&](CGContext&) {
        original->drawInRect({{0, 0}, size});
    });
}

}  // namespace

PHImageManager& PHImageManager::defaultManager() {
    // Never deleted, because queued closures capture the manager's raw pointer and may run late.
    static auto* manager = new PHImageManager();
    return *manager;
}

PHImageRequestID PHImageManager::nextRequestID() {
    std::lock_guard lock(mutex_);
    // Incremented before it is returned, so the first id is 1 and differs from
    // PHInvalidImageRequestID, which is 0.
    return ++lastRequestID_;
}

bool PHImageManager::isCancelled(PHImageRequestID requestID) {
    std::lock_guard lock(mutex_);
    return cancelled_.count(requestID) > 0;
}

void PHImageManager::cancelImageRequest(PHImageRequestID requestID) {
    if (requestID == PHInvalidImageRequestID)
        return;
    std::lock_guard lock(mutex_);
    cancelled_.insert(requestID);
}

PHImageRequestID PHImageManager::requestImageForAsset(
    const PHAssetPtr& asset, CGSize targetSize, PHImageContentMode contentMode,
    const PHImageRequestOptions& options,
    std::function<void(const UIImagePtr& image, const ScriptValue& info)> handler) {
    PHImageRequestID id = nextRequestID();
    // The closure holds the asset by shared_ptr and the options by value, since it may run after
    // the caller has returned.
    auto deliver = [this, id, asset, targetSize, contentMode, options, handler = std::move(handler)] {
        CGImageRef upright = asset ? uprightImageOfAsset(*asset) : nullptr;
        ScriptValue info = {{PHImageResultRequestIDKey, id}};
        if (!upright)
            info[PHImageErrorKey] = "The image could not be read";
        // An unreadable picture skips the degraded step, so its error is delivered once, in the
        // final answer.
        bool degradedFirst = !options.synchronous &&
                             options.deliveryMode == PHImageRequestOptionsDeliveryMode::Opportunistic &&
                             upright;
        if (degradedFirst && !isCancelled(id)) {
            // An eighth of the target: 800x600 asks for 100x75 first. The floor of 1 matters
            // because scaledImage takes 0 as full size.
            CGSize small{std::max(1.0, targetSize.width / 8), std::max(1.0, targetSize.height / 8)};
            ScriptValue degraded = info;
            degraded[PHImageResultIsDegradedKey] = true;
            handler(scaledImage(upright, small, contentMode), degraded);
        }
        // Asked again because the request may have been cancelled during the first delivery, even
        // by the handler itself.
        if (isCancelled(id))
            return;
        info[PHImageResultIsDegradedKey] = false;
        handler(scaledImage(upright, targetSize, contentMode), info);
    };
    // In the synchronous case the handler has run before the caller learns the id, so it can find
    // the id only in the information map.
    if (options.synchronous)
        deliver();
    else
        dispatch_async(dispatch_get_global_queue(), std::move(deliver));
    return id;
}

PHImageRequestID PHImageManager::requestImageDataForAsset(
    const PHAssetPtr& asset, const PHImageRequestOptions& options,
    std::function<void(const std::optional<NSData>& data, const std::string& dataUTI,
                       const ScriptValue& info)>
        handler) {
    PHImageRequestID id = nextRequestID();
    auto deliver = [this, id, asset, handler = std::move(handler)] {
        if (isCancelled(id))
            return;
        ScriptValue info = {{PHImageResultRequestIDKey, id}};
        NSErrorPtr error;
        std::optional<NSData> data;
        std::string type;
        // The type comes from the first resource and is passed on even when reading the file
        // fails, so the handler should test data, not the type.
        if (asset && !asset->resources.empty()) {
            data = NSData::dataWithContentsOfFile(asset->path, &error);
            type = asset->resources.front().uniformTypeIdentifier;
        }
        // The read error's own text is used when there is one; an absent asset or one without
        // resources gets the general text.
        if (!data)
            info[PHImageErrorKey] = error ? error->localizedDescription() : "The asset has no data";
        handler(data, type, info);
    };
    if (options.synchronous)
        deliver();
    else
        dispatch_async(dispatch_get_global_queue(), std::move(deliver));
    return id;
}

PHImageRequestID PHImageManager::requestAVAssetForVideo(
    const PHAssetPtr& asset, const PHVideoRequestOptions&,
    std::function<void(const AVAssetPtr& asset, const ScriptValue& info)> handler) {
    PHImageRequestID id = nextRequestID();
    // Videos have no synchronous form, so the handler is called from the queue in every case.
    dispatch_async(dispatch_get_global_queue(), [this, id, asset, handler = std::move(handler)] {
        if (isCancelled(id))
            return;
        ScriptValue info = {{PHImageResultRequestIDKey, id}};
        AVAssetPtr video;
        if (asset && asset->mediaType == PHAssetMediaType::Video)
            video = AVURLAsset::URLAssetWithPath(asset->path);
        // An absent asset, one that is not a video and an unreadable file all end as a null video
        // with the same error text.
        if (!video || !video->isReadable()) {
            info[PHImageErrorKey] = "The video could not be read";
            video = nullptr;
        }
        handler(video, info);
    });
    return id;
}
