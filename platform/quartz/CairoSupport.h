#pragma once

#include <cairo.h>

#include "platform/quartz/CGImage.h"

// Conversions between the platform's RGBA bitmaps and cairo's native-endian ARGB32.
namespace quartz_detail {

// A new ARGB32 surface holding the image's pixels (the caller destroys it).
cairo_surface_t* surfaceFromImage(const CGImage& image);
// The surface's pixels as an image; nullptr when the surface is unusable.
CGImageRef imageFromSurface(cairo_surface_t* surface);
// YES when a bitmap of these sides fits CGImage's limits.
bool acceptableSize(size_t width, size_t height);

}  // namespace quartz_detail
