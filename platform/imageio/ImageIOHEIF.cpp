/*
 * Opens a HEIF container held in memory, finds its primary image and turns it into either a header
 * with EXIF facts or an RGBA pixel buffer. Both readHeader and decode start from openPrimary,
 * which pairs the libheif context with the primary image's handle. The C objects sit in
 * unique_ptrs with matching deleters, so an early return on failure releases whatever was obtained
 * so far. Failures come back as nullopt, nullptr or empty metadata, without a reason.
 */
#include "platform/imageio/ImageIOHEIF.h"

#include <libheif/heif.h>

#include <cstring>
#include <memory>

#include "platform/imageio/ImageIOExif.h"

namespace ImageIOHEIF {
namespace {

struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleRelease {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageRelease {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsFree {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};

// The context reads the caller's bytes in place; they outlive it.
struct Primary {
    // Declared before the handle on purpose: members are destroyed in reverse order, so the handle
    // is released before its context is freed.
    std::unique_ptr<heif_context, ContextFree> context;
    std::unique_ptr<heif_image_handle, HandleRelease> handle;
};

std::optional<Primary> openPrimary(const std::vector<uint8_t>& bytes) {
    Primary primary{std::unique_ptr<heif_context, ContextFree>(heif_context_alloc()), nullptr};
    if (!primary.context ||
        heif_context_read_from_memory_without_copy(primary.context.get(), bytes.data(), bytes.size(), nullptr)
                .code != heif_error_Ok)
        return std::nullopt;
    // The C call hands over ownership through a raw pointer, so it moves into the unique_ptr right
    // after success.
    heif_image_handle* handle = nullptr;
    if (heif_context_get_primary_image_handle(primary.context.get(), &handle).code != heif_error_Ok)
        return std::nullopt;
    primary.handle.reset(handle);
    return primary;
}

bool withinLimits(int width, int height) {
    // Signs are checked before the casts, since a negative int would become a huge size_t, and
    // each side is bounded before the two are multiplied.
    return width > 0 && height > 0 && size_t(width) <= CGImage::kMaximumSide &&
           size_t(height) <= CGImage::kMaximumSide &&
           size_t(width) * size_t(height) <= CGImage::kMaximumPixels;
}

// The EXIF block is stored after a 4-byte offset to its TIFF header.
CGImageMetadata exifOf(const heif_image_handle* handle) {
    heif_item_id id = 0;
    // Room for one id is passed, so only the first block of type "Exif" is used.
    if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) != 1)
        return {};
    size_t size = heif_image_handle_get_metadata_size(handle, id);
    if (size <= 4)
        return {};
    std::vector<uint8_t> block(size);
    if (heif_image_handle_get_metadata(handle, id, block.data()).code != heif_error_Ok)
        return {};
    // The offset is big-endian and counts from the byte after itself: 00 00 00 06 puts the TIFF
    // header at byte 10 of the block. The size check above keeps size - 4 from wrapping.
    uint32_t offset =
        uint32_t(block[0]) << 24 | uint32_t(block[1]) << 16 | uint32_t(block[2]) << 8 | block[3];
    if (offset > size - 4)
        return {};
    return ImageIOExif::read(std::vector<uint8_t>(block.begin() + 4 + offset, block.end()));
}

}  // namespace

bool isHEIF(const std::vector<uint8_t>& bytes) {
    // Looking at no more than 64 bytes also keeps the length within int for the C call.
    return bytes.size() >= 12 &&
           heif_check_filetype(bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), 64))) ==
               heif_filetype_yes_supported;
}

std::optional<Header> readHeader(const std::vector<uint8_t>& bytes) {
    auto primary = openPrimary(bytes);
    if (!primary)
        return std::nullopt;
    Header header;
    // A negative size is clamped to 0 instead of wrapping in the cast. The image limits are not
    // applied here, only in decode.
    header.width = size_t(std::max(0, heif_image_handle_get_width(primary->handle.get())));
    header.height = size_t(std::max(0, heif_image_handle_get_height(primary->handle.get())));
    header.metadata = exifOf(primary->handle.get());
    return header;
}

CGImageRef decode(const std::vector<uint8_t>& bytes) {
    auto primary = openPrimary(bytes);
    if (!primary)
        return nullptr;
    // Checked on the handle first, so an oversized picture is refused before libheif decodes it.
    if (!withinLimits(heif_image_handle_get_width(primary->handle.get()),
                      heif_image_handle_get_height(primary->handle.get())))
        return nullptr;
    std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
    // The copy below counts on four bytes a pixel, so deeper channels must be reduced to 8 bits.
    options->convert_hdr_to_8bit = 1;
    heif_image* decoded = nullptr;
    if (heif_decode_image(primary->handle.get(), &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                          options.get())
            .code != heif_error_Ok)
        return nullptr;
    std::unique_ptr<heif_image, ImageRelease> image(decoded);
    int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    // The buffer is sized from the decoded image, not the handle, so its own dimensions are
    // checked again; a stride shorter than a row would make the copy read beyond it.
    if (!plane || !withinLimits(width, height) || stride < width * 4)
        return nullptr;
    bool premultiplied = heif_image_handle_is_premultiplied_alpha(primary->handle.get());
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = &pixels[size_t(y) * width * 4];
        // Rows are copied one by one because the stride may include padding, while the target is
        // tightly packed.
        std::memcpy(row, plane + size_t(y) * stride, size_t(width) * 4);
        if (premultiplied)
            continue;
        for (int x = 0; x < width; ++x) {
            uint8_t* p = row + x * 4;
            if (p[3] == 255)
                continue;
            // Multiplies colour by alpha, with 127 added for rounding: 200 at alpha 128 gives
            // (25600 + 127) / 255 = 100. Opaque pixels would not change and are skipped above.
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * p[3] + 127) / 255);
        }
    }
    return CGImage::create(width, height, std::move(pixels));
}

}  // namespace ImageIOHEIF
