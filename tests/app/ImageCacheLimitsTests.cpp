/*
 * Puts images of chosen pixel sizes into RCTImageCache and checks which ones are kept, before and
 * after RCTImageCacheLimits::install() raises the limits. An image costs four bytes per pixel, and
 * two limits act on that cost: one for a single image and one for the sum in a cache. Installing
 * shows in caches created afterwards, so the tests that rely on the app's limits install first and
 * then create their cache.
 */
#include <gtest/gtest.h>

#include "app/RCTImageCache+Limits.h"
#include "platform/foundation/NSException.h"

namespace {

std::shared_ptr<UIImage> imageCacheTestImage(size_t pixelsWide, size_t pixelsHigh, CGFloat scale) {
    return UIImage::imageWithCGImage(
        CGImage::create(pixelsWide, pixelsHigh, std::vector<uint8_t>(pixelsWide * pixelsHigh * 4)), scale);
}

TEST(ImageCacheLimits, TheAppsLimitsReplaceTheRuntimesOwn) {
    // Before: the runtime's small limits.
    auto before = RCTImageCache::create();
    // The photo costs 1024 × 1280 × 4 = 5,242,880 bytes: too much for a cache made before
    // install(), and just within the limit of one made after it.
    before->addImageToCache(imageCacheTestImage(1024, 1280, 1), "photo");
    EXPECT_FALSE(before->imageForCacheKey("photo"));
    EXPECT_EQ(RCTImageCacheLimits::decodedImageCache(*before)->totalCostLimit(),
              RCTImageCache::kDefaultTotalCostLimit);

    RCTImageCacheLimits::install();
    auto cache = RCTImageCache::create();
    EXPECT_EQ(RCTImageCacheLimits::decodedImageCache(*cache)->totalCostLimit(), 52428800u);
    cache->addImageToCache(imageCacheTestImage(1024, 1280, 1), "photo");
    EXPECT_TRUE(cache->imageForCacheKey("photo"));
}

TEST(ImageCacheLimits, AnImageIsCachedUpToFiveMebibytesOfPixels) {
    RCTImageCacheLimits::install();
    struct Case {
        size_t pixelsWide, pixelsHigh;
        CGFloat scale;
        bool cached;
    };
    // The case 1025 pixels wide guards the arithmetic. Rounding 512.5 points down to 512 would
    // give 512 × 640 points × 4 pixels × 4 bytes = 5,242,880 and let the image in, while its real
    // cost is 5,248,000.
    const Case cases[] = {
        {1024, 1280, 1, true},                          // 5,242,880 bytes exactly
        {1024, 1280, 2, true},                          // the same pixels at 512 × 640 points
        {1024, 1280, 3, true},  {201, 6521, 1, false},  // one pixel more: 5,242,884 bytes
        {1025, 1280, 2, false},                         // just over, at 512.5 × 640 points
        {1, 1, 1, true},
    };
    for (const auto& c : cases) {
        auto cache = RCTImageCache::create();
        cache->addImageToCache(imageCacheTestImage(c.pixelsWide, c.pixelsHigh, c.scale), "image");
        EXPECT_EQ(static_cast<bool>(cache->imageForCacheKey("image")), c.cached)
            << c.pixelsWide << " × " << c.pixelsHigh << " pixels at scale " << c.scale;
        EXPECT_EQ(RCTImageCacheLimits::decodedImageCache(*cache)->totalCost(),
                  c.cached ? c.pixelsWide * c.pixelsHigh * 4 : 0u);
    }

    auto cache = RCTImageCache::create();
    // A null image is ignored and leaves no entry under its key.
    cache->addImageToCache(nullptr, "missing");
    EXPECT_EQ(RCTImageCacheLimits::decodedImageCache(*cache)->count(), 0u);
}

TEST(ImageCacheLimits, TenLargestImagesFitAndTheEleventhEvictsTheOldest) {
    RCTImageCacheLimits::install();
    auto cache = RCTImageCache::create();
    auto photo = imageCacheTestImage(1024, 1280, 1);
    // Ten times 5,242,880 is 52,428,800 bytes, exactly the total limit, so one more entry forces
    // an eviction. The same image is counted again for each key.
    for (int i = 0; i < 10; ++i) cache->addImageToCache(photo, "photo" + std::to_string(i));
    EXPECT_EQ(RCTImageCacheLimits::decodedImageCache(*cache)->count(), 10u);
    cache->addImageToCache(photo, "photo10");
    EXPECT_FALSE(cache->imageForCacheKey("photo0"));
    EXPECT_TRUE(cache->imageForCacheKey("photo1"));
    EXPECT_TRUE(cache->imageForCacheKey("photo10"));
}

TEST(ImageCacheLimits, AMissingFieldStopsWithAnExplanation) {
    auto cache = RCTImageCache::create();
    EXPECT_THROW(cache->valueForKey("decodedImages"), NSException);
    try {
        // The second argument names a field the cache does not have; the error must repeat that
        // name so a reader can tell what is gone.
        RCTImageCacheLimits::decodedImageCache(*cache, "decodedImages");
        FAIL() << "no exception";
    } catch (const NSException& exception) {
        EXPECT_EQ(exception.name(), NSInternalInconsistencyException);
        EXPECT_NE(exception.reason().find("no longer has the \"decodedImages\" field"), std::string::npos);
        EXPECT_NE(exception.reason().find("may have changed"), std::string::npos);
    }
}

}  // namespace
