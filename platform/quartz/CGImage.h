#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/CreateShared.h"
#include "platform/quartz/CGGeometry.h"

// One pixel: 8-bit red, green, blue, alpha, colour premultiplied by alpha.
struct CGPixel {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;
    bool operator==(const CGPixel&) const = default;
};

// An immutable bitmap: width × height pixels, RGBA byte order, premultiplied alpha,
// rows of bytesPerRow bytes from the top row down.
class CGImage {
public:
    // The largest side accepted, from a decoded file or a context (cairo's own limit).
    static constexpr size_t kMaximumSide = 32767;
    // The most pixels accepted in one image (256 MB of pixel data), so that a small file
    // that declares a huge picture cannot exhaust memory.
    static constexpr size_t kMaximumPixels = size_t(1) << 26;
    // The largest image file read: as much as the largest image's raw pixels.
    static constexpr size_t kMaximumFileBytes = kMaximumPixels * 4;

    // nullptr when a side is 0 or beyond the limits, when bytesPerRow is below width × 4,
    // or when `data` is shorter than height × bytesPerRow. bytesPerRow 0 means packed rows.
    static std::shared_ptr<CGImage> create(size_t width, size_t height, std::vector<uint8_t> data,
                                           size_t bytesPerRow = 0);

    size_t width() const { return width_; }
    size_t height() const { return height_; }
    size_t bytesPerRow() const { return bytesPerRow_; }
    size_t bitsPerComponent() const { return 8; }
    size_t bitsPerPixel() const { return 32; }
    const std::vector<uint8_t>& data() const { return data_; }
    // Pixels outside the image answer transparent black.
    CGPixel pixelAt(size_t x, size_t y) const;

private:
    friend struct CreateAccess;
    CGImage(size_t width, size_t height, size_t bytesPerRow, std::vector<uint8_t> data)
        : width_(width), height_(height), bytesPerRow_(bytesPerRow), data_(std::move(data)) {}
    size_t width_;
    size_t height_;
    size_t bytesPerRow_;
    std::vector<uint8_t> data_;
};

using CGImageRef = std::shared_ptr<const CGImage>;

inline size_t CGImageGetWidth(const CGImageRef& image) {
    return image ? image->width() : 0;
}
inline size_t CGImageGetHeight(const CGImageRef& image) {
    return image ? image->height() : 0;
}
inline size_t CGImageGetBytesPerRow(const CGImageRef& image) {
    return image ? image->bytesPerRow() : 0;
}

// PNG (8-bit RGBA). Empty for a nil image or when encoding fails.
std::vector<uint8_t> CGImagePNGData(const CGImageRef& image);
bool CGImageWritePNGToFile(const CGImageRef& image, const std::string& path);
// nullptr when the bytes are not a PNG, are damaged, or declare a side beyond the limit
// (checked before any pixel memory is set aside).
CGImageRef CGImageCreateWithPNGData(const uint8_t* bytes, size_t length);
CGImageRef CGImageCreateWithPNGData(const std::vector<uint8_t>& bytes);
CGImageRef CGImageCreateWithPNGFile(const std::string& path);
