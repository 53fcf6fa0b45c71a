/*
 * Keeps decoded images in a store limited by total cost. Setting up a cache and adding an image
 * each go through a process-wide atomic function pointer, which an exchange swaps while handing
 * back the displaced function so that the replacement can call it. The runtime's own two functions
 * reach the store by valueForKey, the same way a replacement would, while lookups read it
 * directly.
 */
#include "platform/runtime/RCTImageCache.h"

#include <atomic>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/PlatformStandIns.h"

namespace {

void runtimeImageCacheInitialiser(RCTImageCache& cache) {
    std::static_pointer_cast<RCTDecodedImageCache>(cache.valueForKey("decodedImageCache"))
        ->setTotalCostLimit(RCTImageCache::kDefaultTotalCostLimit);
}

void runtimeAddImageToCache(RCTImageCache& cache, const std::shared_ptr<UIImage>& image,
                            const std::string& cacheKey) {
    if (!image)
        return;
    // An image of 100 × 100 points at scale 2 costs 160,000 bytes and is kept; 400 × 500 at scale
    // 2 costs 3,200,000 and is left out. Comparing as double first keeps a huge cost from reaching
    // the conversion to size_t.
    double cost = RCTImageCache::decodedSizeInBytes(*image);
    if (cost <= static_cast<double>(RCTImageCache::kDefaultMaximumImageCost))
        std::static_pointer_cast<RCTDecodedImageCache>(cache.valueForKey("decodedImageCache"))
            ->setObject(image, cacheKey, static_cast<size_t>(cost));
}

std::atomic<RCTImageCache::Initialiser> imageCacheInitialiser{&runtimeImageCacheInitialiser};
std::atomic<RCTImageCache::AddImageImplementation> addImageImplementation{&runtimeAddImageToCache};

// A new process runs the runtime's own implementations.
const bool implementationsReset = (PlatformStandIns::registerReset([] {
                                       imageCacheInitialiser = &runtimeImageCacheInitialiser;
                                       addImageImplementation = &runtimeAddImageToCache;
                                   }),
                                   true);

}  // namespace

std::shared_ptr<RCTImageCache> RCTImageCache::create() {
    auto cache = createShared<RCTImageCache>();
    // Runs after construction because the initialiser reads the store, which must exist by then.
    imageCacheInitialiser.load()(*cache);
    return cache;
}

RCTImageCache::Initialiser RCTImageCache::exchangeInitialiserImplementation(Initialiser replacement) {
    // The pointers are called without a null check, so null is refused here and the current
    // function stays. A null answer means nothing was exchanged.
    if (!replacement)
        return nullptr;
    return imageCacheInitialiser.exchange(replacement);
}

RCTImageCache::AddImageImplementation RCTImageCache::exchangeAddImageImplementation(
    AddImageImplementation replacement) {
    if (!replacement)
        return nullptr;
    return addImageImplementation.exchange(replacement);
}

double RCTImageCache::decodedSizeInBytes(const UIImage& image) {
    CGSize size = image.size();
    double scale = image.scale();
    return size.width * size.height * scale * scale * 4;
}

void RCTImageCache::addImageToCache(const std::shared_ptr<UIImage>& image, const std::string& cacheKey) {
    addImageImplementation.load()(*this, image, cacheKey);
}

std::shared_ptr<UIImage> RCTImageCache::imageForCacheKey(const std::string& cacheKey) {
    return decodedImageCache_->objectForKey(cacheKey);
}

id RCTImageCache::valueForKey(const std::string& key) {
    if (key == "decodedImageCache")
        return decodedImageCache_;
    NSException::raise(
        NSUndefinedKeyException,
        "[<RCTImageCache> valueForUndefinedKey:]: this class is not key value coding-compliant "
        "for the key " +
            key + ".");
}
