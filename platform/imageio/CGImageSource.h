#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/imageio/CGImageMetadata.h"
#include "platform/quartz/CGImage.h"

enum class CGImageSourceType { Unknown, JPEG, PNG, HEIC };

// An encoded image (JPEG, PNG or HEIC) read from bytes or a file: its kind, size and EXIF
// facts without decoding the pixels, and the decoded bitmap on request.
class CGImageSource {
public:
    // Nil when the bytes are none of the three kinds, or the file cannot be read.
    static std::shared_ptr<CGImageSource> createWithData(std::vector<uint8_t> bytes);
    static std::shared_ptr<CGImageSource> createWithPath(const std::string& path);

    CGImageSourceType type() const { return type_; }
    // The size of the decoded bitmap in pixels (before the EXIF orientation of a JPEG;
    // a HEIC's own rotation is part of its decoding); 0 × 0 when the header is damaged.
    size_t pixelWidth() const { return width_; }
    size_t pixelHeight() const { return height_; }
    // EXIF of a JPEG or a HEIC; empty for PNG.
    const CGImageMetadata& metadata() const { return metadata_; }
    // The EXIF orientation (1 to 8) that shows the decoded bitmap upright: a JPEG's tag,
    // else 1 (a HEIC decodes already turned, and its EXIF tag repeats that turn).
    int orientation() const;
    // The upright size: the pixel size with the sides swapped for a quarter turn.
    size_t uprightWidth() const { return orientation() >= 5 ? height_ : width_; }
    size_t uprightHeight() const { return orientation() >= 5 ? width_ : height_; }

    // The decoded bitmap as stored; nullptr when the data is damaged.
    CGImageRef createImage() const;
    // The decoded bitmap turned as the picture shows; what every viewer of a photo draws.
    CGImageRef createUprightImage() const;

    // The uniform type of the kind: "public.jpeg", "public.png", "public.heic".
    std::string uniformTypeIdentifier() const;

private:
    friend struct CreateAccess;
    explicit CGImageSource(std::vector<uint8_t> bytes);
    std::vector<uint8_t> bytes_;
    CGImageSourceType type_ = CGImageSourceType::Unknown;
    size_t width_ = 0;
    size_t height_ = 0;
    CGImageMetadata metadata_;
};

// The EXIF block of JPEG bytes (an empty record when there is none).
CGImageMetadata CGImageMetadataFromJPEG(const std::vector<uint8_t>& jpeg);
