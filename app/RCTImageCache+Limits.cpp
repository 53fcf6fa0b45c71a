/*
 * Puts the app's own size limits on the runtime's decoded-image cache by swapping two of its
 * functions. install replaces the initialiser, proves that the cache field can be reached, and
 * only then replaces the add-image function. Both replacements reach the field through
 * decodedImageCache.
 */
#include "app/RCTImageCache+Limits.h"

#include <mutex>

#include "platform/foundation/NSException.h"

namespace {

// Null until install stores the runtime's function; initialiseWithAppLimits calls it without a
// test.
RCTImageCache::Initialiser runtimeImageCacheInitialiser = nullptr;

void initialiseWithAppLimits(RCTImageCache& cache) {
    // Runs first, so that the field read on the next line has been set up.
    runtimeImageCacheInitialiser(cache);
    RCTImageCacheLimits::decodedImageCache(cache)->setTotalCostLimit(RCTImageCacheLimits::kTotalCostLimit);
}

void addImageWithinAppLimits(RCTImageCache& cache, const std::shared_ptr<UIImage>& image,
                             const std::string& cacheKey) {
    if (!image)
        return;
    // At 4 bytes a pixel, 1000 × 1000 at scale 1 costs 4,000,000 and is kept; 1200 × 1200 costs
    // 5,760,000 and is not.
    double cost = RCTImageCache::decodedSizeInBytes(*image);
    if (cost <= static_cast<double>(RCTImageCacheLimits::kMaximumImageCost))
        RCTImageCacheLimits::decodedImageCache(cache)->setObject(image, cacheKey, static_cast<size_t>(cost));
}

}  // namespace

std::shared_ptr<RCTDecodedImageCache> RCTImageCacheLimits::decodedImageCache(RCTImageCache& cache,
                                                                             const std::string& key) {
    id field;
    try {
        // An unknown key throws and leaves field empty, so it ends in the same error as a field of
        // another type.
        field = cache.valueForKey(key);
    } catch (const NSException&) {
    }
    auto decoded = std::dynamic_pointer_cast<RCTDecodedImageCache>(field);
    if (!decoded)
        NSException::raise(NSInternalInconsistencyException,
                           "RCTImageCache no longer has the \"" + key +
                               "\" field: the runtime's implementation of its image cache may have changed");
    return decoded;
}

void RCTImageCacheLimits::install() {
    static std::mutex installing;
    std::lock_guard lock(installing);
    auto previous = RCTImageCache::exchangeInitialiserImplementation(&initialiseWithAppLimits);
    // Installed once: a second call must not take the app's own initialiser for the runtime's.
    if (previous == &initialiseWithAppLimits)
        return;
    // Stored before a cache is created below, because creating one runs initialiseWithAppLimits.
    runtimeImageCacheInitialiser = previous;
    // Checked at once rather than at the first image: a runtime without the field must
    // not get as far as showing one.
    decodedImageCache(*RCTImageCache::create());
    RCTImageCache::exchangeAddImageImplementation(&addImageWithinAppLimits);
}
