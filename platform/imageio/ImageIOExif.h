#pragma once

#include <cstdint>
#include <vector>

#include "platform/imageio/CGImageMetadata.h"

// EXIF blocks through libexif: reading the facts of a JPEG, and the APP1 payload
// ("Exif\0\0" and the TIFF structure) that writes them.
namespace ImageIOExif {

CGImageMetadata read(const std::vector<uint8_t>& jpeg);
std::vector<uint8_t> app1Payload(const CGImageMetadata& metadata);

}  // namespace ImageIOExif
