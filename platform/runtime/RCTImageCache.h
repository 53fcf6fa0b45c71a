#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSCache.h"
#include "platform/uikit/UIImage.h"

using RCTDecodedImageCache = NSCache<std::string, UIImage>;

// The runtime's cache of decoded images, by cache key. Its own limits are small: 20 MiB in
// all, and an image is kept only when its pixels take at most 2 MiB.
//
// An app that wants other limits cannot subclass the runtime's class, so two of its
// methods can be exchanged process-wide, each exchange answering the implementation it
// displaced (the original one the first time): the initialiser (which runs on every new
// cache, after its fields exist) and the one that adds an image. Exchange them once, at
// start-up, before the runtime makes a cache.
class RCTImageCache : public NSObject {
public:
    static constexpr size_t kDefaultTotalCostLimit = 20 * 1024 * 1024;
    static constexpr size_t kDefaultMaximumImageCost = 2 * 1024 * 1024;

    // A cache, set up by the current initialiser.
    static std::shared_ptr<RCTImageCache> create();

    using Initialiser = void (*)(RCTImageCache& cache);
    static Initialiser exchangeInitialiserImplementation(Initialiser replacement);
    using AddImageImplementation = void (*)(RCTImageCache& cache, const std::shared_ptr<UIImage>& image,
                                            const std::string& cacheKey);
    static AddImageImplementation exchangeAddImageImplementation(AddImageImplementation replacement);

    // What the image's pixels take decoded: width × height × scale² (its size in points)
    // × 4 bytes.
    static double decodedSizeInBytes(const UIImage& image);

    // Through the current implementation.
    void addImageToCache(const std::shared_ptr<UIImage>& image, const std::string& cacheKey);
    std::shared_ptr<UIImage> imageForCacheKey(const std::string& cacheKey);

    // A field read by its name, as code outside the runtime reaches it: "decodedImageCache".
    // Another name raises NSUndefinedKeyException.
    id valueForKey(const std::string& key);

protected:
    friend struct CreateAccess;
    RCTImageCache() = default;

private:
    std::shared_ptr<RCTDecodedImageCache> decodedImageCache_ = std::make_shared<RCTDecodedImageCache>();
};
