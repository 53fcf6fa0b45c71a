#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/imageio/CGImageMetadata.h"
#include "platform/quartz/CGImage.h"

enum class CGImageSourceType { Unknown, JPEG, PNG };

// An encoded image (JPEG or PNG) read from bytes or a file: its kind, size and EXIF facts
// without decoding the pixels, and the decoded bitmap on request.
class CGImageSource {
public:
    // Nil when the bytes are neither JPEG nor PNG, or the file cannot be read.
    static std::shared_ptr<CGImageSource> createWithData(std::vector<uint8_t> bytes);
    static std::shared_ptr<CGImageSource> createWithPath(const std::string& path);

    CGImageSourceType type() const { return type_; }
    // The stored size in pixels (before any EXIF orientation); 0 × 0 when the header is damaged.
    size_t pixelWidth() const { return width_; }
    size_t pixelHeight() const { return height_; }
    // EXIF of a JPEG; empty for PNG.
    const CGImageMetadata& metadata() const { return metadata_; }
    // The decoded bitmap as stored; nullptr when the data is damaged.
    CGImageRef createImage() const;

    // The uniform type of the kind: "public.jpeg", "public.png".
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
