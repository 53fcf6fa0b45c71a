#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/imageio/CGImageMetadata.h"
#include "platform/quartz/CGImage.h"

// HEIC/HEIF stills through libheif: what phone cameras save. The primary image is the
// picture; its rotation, mirroring and crop are applied by the decoder.
namespace ImageIOHEIF {

// Whether the bytes start like a HEIF file libheif can read.
bool isHEIF(const std::vector<uint8_t>& bytes);

struct Header {
    size_t width = 0;  // of the decoded (already turned) picture
    size_t height = 0;
    CGImageMetadata metadata;  // from its EXIF block, when it has one
};
// The primary image's facts without decoding it; nullopt when the file is damaged.
std::optional<Header> readHeader(const std::vector<uint8_t>& bytes);

// The primary image as premultiplied RGBA; nullptr when damaged or beyond the image limits.
CGImageRef decode(const std::vector<uint8_t>& bytes);

}  // namespace ImageIOHEIF
