/*
 * Encodes bitmaps as JPEG or PNG and swaps the EXIF block of an existing JPEG. The JPEG encoder
 * goes through TurboJPEG, while PNG is delegated and an empty result becomes nullopt. Replacing
 * metadata works on the marker segments alone, so the compressed picture is copied without being
 * encoded again.
 */
#include "platform/imageio/CGImageDestination.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>

#include "platform/imageio/ImageIOExif.h"

std::optional<std::vector<uint8_t>> CGImageJPEGData(const CGImageRef& image, double quality) {
    if (!image)
        return std::nullopt;
    tjhandle encoder = tjInitCompress();
    if (!encoder)
        return std::nullopt;
    // NaN counts as best quality, because clamp would let it through to the integer conversion.
    // 0.8 becomes 80; 0 is raised to 1 in the call below, the lowest quality TurboJPEG takes.
    int tjQuality =
        static_cast<int>(std::lround(std::clamp(std::isnan(quality) ? 1.0 : quality, 0.0, 1.0) * 100));
    // A null buffer makes TurboJPEG allocate the output itself, which is why tjFree has to release
    // it after the copy.
    unsigned char* jpeg = nullptr;
    unsigned long length = 0;
    int status = tjCompress2(encoder, image->data().data(), static_cast<int>(image->width()),
                             static_cast<int>(image->bytesPerRow()), static_cast<int>(image->height()),
                             TJPF_RGBX, &jpeg, &length, TJSAMP_420, std::max(tjQuality, 1), 0);
    std::optional<std::vector<uint8_t>> data;
    if (status == 0)
        data.emplace(jpeg, jpeg + length);
    tjFree(jpeg);
    tjDestroy(encoder);
    return data;
}

std::optional<std::vector<uint8_t>> CGImagePNGRepresentation(const CGImageRef& image) {
    auto data = CGImagePNGData(image);
    if (data.empty())
        return std::nullopt;
    return data;
}

std::optional<std::vector<uint8_t>> CGImageJPEGDataAddingMetadata(const std::vector<uint8_t>& jpeg,
                                                                  const CGImageMetadata& metadata) {
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8)
        return std::nullopt;
    // Walk the segments after the start marker, leaving out an EXIF block already there.
    std::vector<uint8_t> rest;
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        uint8_t marker = jpeg[at + 1];
        if (marker == 0xDA || marker == 0xD9)  // start of scan: the rest is image data
            break;
        // The big-endian length counts its own two bytes but not the marker: 0x0010 means 16, so
        // the next segment starts 18 bytes on. A value below 2 or past the end fails the call.
        size_t length = (size_t(jpeg[at + 2]) << 8) | jpeg[at + 3];
        if (length < 2 || at + 2 + length > jpeg.size())
            return std::nullopt;
        // The name is compared as well because other data, such as XMP, also uses this marker;
        // those segments are kept.
        bool exif = marker == 0xE1 && length >= 8 &&
                    std::equal(jpeg.begin() + at + 4, jpeg.begin() + at + 8,
                               reinterpret_cast<const uint8_t*>("Exif"));
        if (!exif)
            rest.insert(rest.end(), jpeg.begin() + at, jpeg.begin() + at + 2 + length);
        at += 2 + length;
    }
    rest.insert(rest.end(), jpeg.begin() + at, jpeg.end());

    auto payload = ImageIOExif::app1Payload(metadata);
    // The length field has 16 bits and includes itself, so the payload can be at most 65533 bytes.
    if (payload.size() + 2 > 0xFFFF)
        return std::nullopt;
    // The new block goes directly after the start marker. A payload of 300 bytes gives length 302,
    // written as 0x01, 0x2E.
    std::vector<uint8_t> out = {0xFF,
                                0xD8,
                                0xFF,
                                0xE1,
                                static_cast<uint8_t>((payload.size() + 2) >> 8),
                                static_cast<uint8_t>((payload.size() + 2) & 0xFF)};
    out.insert(out.end(), payload.begin(), payload.end());
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}
