#include "platform/quartz/CGImageTurn.h"

#include <algorithm>
#include <cmath>
#include <cstring>

CGImageRef CGImageCreateTurned(const CGImageRef& image, const CGAffineTransform& t) {
    if (!image)
        return image;
    auto unit = [](double v) { return std::fabs(v) < 1e-6 ? 0L : v > 0 ? 1L : -1L; };
    long a = unit(t.a), b = unit(t.b), c = unit(t.c), d = unit(t.d);
    bool axisAligned = (a != 0 && d != 0 && b == 0 && c == 0) || (a == 0 && d == 0 && b != 0 && c != 0);
    if (!axisAligned || (a == 1 && d == 1))
        return image;
    long w = long(image->width()), h = long(image->height());
    long outW = a != 0 ? w : h, outH = a != 0 ? h : w;
    long minX = std::min({0L, a * w, c * h, a * w + c * h});
    long minY = std::min({0L, b * w, d * h, b * w + d * h});
    std::vector<uint8_t> pixels(size_t(outW) * outH * 4);
    for (long y = 0; y < h; ++y) {
        for (long x = 0; x < w; ++x) {
            // The pixel covers [x, x+1] × [y, y+1]; its new top-left corner is the least of
            // its mapped corners.
            long nx = std::min(a * x + c * y, a * (x + 1) + c * (y + 1)) - minX;
            long ny = std::min(b * x + d * y, b * (x + 1) + d * (y + 1)) - minY;
            std::memcpy(&pixels[(size_t(ny) * outW + nx) * 4],
                        image->data().data() + y * image->bytesPerRow() + x * 4, 4);
        }
    }
    return CGImage::create(outW, outH, std::move(pixels));
}

CGAffineTransform CGAffineTransformForEXIFOrientation(int orientation) {
    // Rows of the stored picture run down the screen; y grows downwards.
    switch (orientation) {
        case 2:
            return CGAffineTransformMake(-1, 0, 0, 1, 0, 0);  // mirrored
        case 3:
            return CGAffineTransformMake(-1, 0, 0, -1, 0, 0);  // half turn
        case 4:
            return CGAffineTransformMake(1, 0, 0, -1, 0, 0);  // mirrored upside down
        case 5:
            return CGAffineTransformMake(0, 1, 1, 0, 0, 0);  // transposed
        case 6:
            return CGAffineTransformMake(0, 1, -1, 0, 0, 0);  // a quarter turn clockwise
        case 7:
            return CGAffineTransformMake(0, -1, -1, 0, 0, 0);  // transversed
        case 8:
            return CGAffineTransformMake(0, -1, 1, 0, 0, 0);  // a quarter turn counter-clockwise
        default:
            return CGAffineTransformIdentity;
    }
}
