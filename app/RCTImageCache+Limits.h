#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/runtime/RCTImageCache.h"

// The app shows large photos: the runtime's decoded-image cache may hold 50 MiB, and
// images of up to 5 MiB of pixels (width × height × scale² × 4 bytes) go into it; larger
// ones are decoded again when shown.
namespace RCTImageCacheLimits {

constexpr size_t kTotalCostLimit = 52428800;
constexpr size_t kMaximumImageCost = 5242880;
inline const char* const kDecodedImageCacheKey = "decodedImageCache";

// Exchanges the runtime cache's initialiser and add-image implementation (once per
// process, before the runtime starts). Raises NSInternalInconsistencyException when the
// runtime's cache has no decoded-image cache field.
void install();

// The field named `key` of the cache; NSInternalInconsistencyException when it has none.
std::shared_ptr<RCTDecodedImageCache> decodedImageCache(RCTImageCache& cache,
                                                        const std::string& key = kDecodedImageCacheKey);

}  // namespace RCTImageCacheLimits
