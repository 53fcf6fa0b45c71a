#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/imageio/CGImageMetadata.h"
#include "platform/quartz/CGImage.h"

// Encoders of ImageIO's image destinations. JPEG drops the alpha channel (the pixels are
// taken as they are, premultiplied); PNG keeps it.

// JPEG at a quality from 0 (smallest) to 1 (best); nullopt for a nil image or a failed encode.
std::optional<std::vector<uint8_t>> CGImageJPEGData(const CGImageRef& image, double quality);
// PNG, 8-bit RGBA.
std::optional<std::vector<uint8_t>> CGImagePNGRepresentation(const CGImageRef& image);
// The JPEG with an EXIF block holding the metadata in place of any it had; nullopt when
// `jpeg` is no JPEG.
std::optional<std::vector<uint8_t>> CGImageJPEGDataAddingMetadata(const std::vector<uint8_t>& jpeg,
                                                                  const CGImageMetadata& metadata);
