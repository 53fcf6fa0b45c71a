/*
 * Recognizes an encoded image by its leading bytes and decodes it on request. The constructor
 * settles the kind first, then fills in size and metadata; the factories turn an unrecognized kind
 * into nullptr. Later calls branch on that kind and decode from the stored bytes each time, as no
 * bitmap is cached. The upright image is the stored bitmap put through the transform for its
 * orientation.
 */
#include "platform/imageio/CGImageSource.h"

#include <turbojpeg.h>

#include "platform/imageio/ImageIOExif.h"
#include "platform/imageio/ImageIOHEIF.h"
#include "platform/quartz/CGImageFile.h"
#include "platform/quartz/CGImageTurn.h"

namespace {

// The size test comes first so that short input is never read past its end.
bool hasPrefix(const std::vector<uint8_t>& bytes, std::initializer_list<uint8_t> prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// Releases the decoder on each of the early returns below.
struct TurboJPEGHandle {
    tjhandle handle = tjInitDecompress();
    ~TurboJPEGHandle() {
        if (handle)
            tjDestroy(handle);
    }
};

// Applied to the header's figures before any pixel memory is allocated, so a tiny file claiming a
// huge size is refused. A negative int turns into a huge size_t and fails too.
bool withinLimits(size_t width, size_t height) {
    return width > 0 && height > 0 && width <= CGImage::kMaximumSide && height <= CGImage::kMaximumSide &&
           width * height <= CGImage::kMaximumPixels;
}

CGImageRef decodeJPEG(const std::vector<uint8_t>& bytes) {
    TurboJPEGHandle decoder;
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (!decoder.handle || tjDecompressHeader3(decoder.handle, bytes.data(), bytes.size(), &width, &height,
                                               &subsampling, &colorspace) != 0)
        return nullptr;
    if (!withinLimits(width, height))
        return nullptr;
    // Widening before multiplying keeps the product out of int arithmetic. Four bytes per pixel
    // match the RGBA format asked for below, whose pitch of 0 means rows without padding.
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    if (tjDecompress2(decoder.handle, bytes.data(), bytes.size(), pixels.data(), width, 0, height, TJPF_RGBA,
                      0) != 0)
        return nullptr;
    return CGImage::create(width, height, std::move(pixels));
}

}  // namespace

std::shared_ptr<CGImageSource> CGImageSource::createWithData(std::vector<uint8_t> bytes) {
    auto source = createShared<CGImageSource>(std::move(bytes));
    // Only an unknown kind is refused. A recognized image with a damaged header still gives a
    // source, with size 0 × 0.
    if (source->type_ == CGImageSourceType::Unknown)
        return nullptr;
    return source;
}

std::shared_ptr<CGImageSource> CGImageSource::createWithPath(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!CGImageReadFileBytes(path, bytes))
        return nullptr;
    return createWithData(std::move(bytes));
}

CGImageSource::CGImageSource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
    if (hasPrefix(bytes_, {0xFF, 0xD8, 0xFF})) {
        type_ = CGImageSourceType::JPEG;
        TurboJPEGHandle decoder;
        int width = 0, height = 0, subsampling = 0, colorspace = 0;
        if (decoder.handle && tjDecompressHeader3(decoder.handle, bytes_.data(), bytes_.size(), &width,
                                                  &height, &subsampling, &colorspace) == 0) {
            width_ = width;
            height_ = height;
        }
        // Read separately from the header above, so the metadata can be present even when the size
        // could not be read.
        metadata_ = ImageIOExif::read(bytes_);
    } else if (hasPrefix(bytes_, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) {
        // Must be set before createImage(), which branches on it. The size is taken from a decoded
        // image that is then dropped, so opening a PNG costs a full decode.
        type_ = CGImageSourceType::PNG;
        if (auto image = createImage()) {
            width_ = image->width();
            height_ = image->height();
        }
    } else if (ImageIOHEIF::isHEIF(bytes_)) {
        type_ = CGImageSourceType::HEIC;
        // Without a readable header, size and metadata keep their empty defaults.
        if (auto header = ImageIOHEIF::readHeader(bytes_)) {
            width_ = header->width;
            height_ = header->height;
            metadata_ = std::move(header->metadata);
        }
    }
}

int CGImageSource::orientation() const {
    return type_ == CGImageSourceType::JPEG ? metadata_.orientation.value_or(1) : 1;
}

CGImageRef CGImageSource::createUprightImage() const {
    // For PNG and HEIC orientation() is 1, so just a JPEG's tag can turn the bitmap here.
    return CGImageCreateTurned(createImage(), CGAffineTransformForEXIFOrientation(orientation()));
}

CGImageRef CGImageSource::createImage() const {
    switch (type_) {
        case CGImageSourceType::JPEG:
            return decodeJPEG(bytes_);
        case CGImageSourceType::PNG:
            return CGImageCreateWithPNGData(bytes_);
        case CGImageSourceType::HEIC:
            return ImageIOHEIF::decode(bytes_);
        case CGImageSourceType::Unknown:
            break;
    }
    return nullptr;
}

// These names match the ones UTTypeForFilenameExtension gives, so they can be passed to
// UTTypeConformsTo.
std::string CGImageSource::uniformTypeIdentifier() const {
    switch (type_) {
        case CGImageSourceType::JPEG:
            return "public.jpeg";
        case CGImageSourceType::PNG:
            return "public.png";
        case CGImageSourceType::HEIC:
            return "public.heic";
        case CGImageSourceType::Unknown:
            break;
    }
    return {};
}

CGImageMetadata CGImageMetadataFromJPEG(const std::vector<uint8_t>& jpeg) {
    return ImageIOExif::read(jpeg);
}
