/*
 * Converts between EXIF data and the metadata record, using libexif. Reading lets the library
 * parse the JPEG, then picks out orientation, dates and position, leaving a field empty when its
 * entry is missing or has an unexpected format. Writing builds a fresh EXIF tree from the fields
 * that are set and serializes it as the payload of a JPEG segment. Positions are signed degrees in
 * the record, but unsigned degrees, minutes and seconds plus a hemisphere letter in EXIF.
 */
#include "platform/imageio/ImageIOExif.h"

#include <libexif/exif-data.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace ImageIOExif {
namespace {

// The GPS tags by number: libexif's enumeration names them only in newer releases.
constexpr ExifTag kLatitudeRef = static_cast<ExifTag>(0x0001);
constexpr ExifTag kLatitude = static_cast<ExifTag>(0x0002);
constexpr ExifTag kLongitudeRef = static_cast<ExifTag>(0x0003);
constexpr ExifTag kLongitude = static_cast<ExifTag>(0x0004);

// Drops the one reference this code owns; the entries go with the tree.
struct ExifDataRelease {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};
using ExifDataHandle = std::unique_ptr<ExifData, ExifDataRelease>;

std::optional<std::string> asciiEntry(ExifContent* content, ExifTag tag) {
    ExifEntry* entry = exif_content_get_entry(content, tag);
    if (!entry || entry->format != EXIF_FORMAT_ASCII || !entry->data)
        return std::nullopt;
    const char* text = reinterpret_cast<const char*>(entry->data);
    // The stored text need not end in a NUL, so the search for one is bounded by the entry's size.
    return std::string(text, strnlen(text, entry->size));
}

// Adds up three rationals, each divided by 1, 60 and 3600 in turn: 30, 15 and 36 give 30 + 0.25 +
// 0.01 = 30.26. With the negative letter as reference the result is -30.26.
std::optional<double> coordinate(ExifContent* gps, ExifTag refTag, ExifTag valueTag, char negative,
                                 ExifByteOrder order) {
    ExifEntry* value = exif_content_get_entry(gps, valueTag);
    if (!value || value->format != EXIF_FORMAT_RATIONAL || value->components < 3)
        return std::nullopt;
    double degrees = 0;
    double unit = 1;
    for (int i = 0; i < 3; ++i, unit *= 60) {
        // A rational is two 32-bit numbers, hence the step of 8 bytes.
        ExifRational r = exif_get_rational(value->data + 8 * i, order);
        // One unusable part drops the whole coordinate instead of giving a wrong position.
        if (r.denominator == 0)
            return std::nullopt;
        degrees += double(r.numerator) / r.denominator / unit;
    }
    auto ref = asciiEntry(gps, refTag);
    // A missing or empty reference counts as the positive side.
    return ref && !ref->empty() && (*ref)[0] == negative ? -degrees : degrees;
}

// Allocates an entry for the given number of components and attaches it to a directory; the caller
// then fills its data. The returned pointer is borrowed and valid while the tree holds the entry.
ExifEntry* addEntry(ExifData* data, ExifIfd ifd, ExifTag tag, ExifFormat format, unsigned long components) {
    ExifMem* mem = exif_mem_new_default();
    ExifEntry* entry = exif_entry_new_mem(mem);
    size_t size = exif_format_get_size(format) * components;
    // Comes from the entry's own allocator, because the entry frees this buffer with it. Three
    // rationals take 24 bytes.
    entry->data = static_cast<unsigned char*>(exif_mem_alloc(mem, size));
    entry->size = size;
    entry->tag = tag;
    entry->components = components;
    entry->format = format;
    exif_content_add_entry(data->ifd[ifd], entry);
    // The entry keeps its own reference to the allocator, so the local one can go.
    exif_mem_unref(mem);
    exif_entry_unref(entry);  // the content holds it
    return entry;
}

void addAscii(ExifData* data, ExifIfd ifd, ExifTag tag, const std::string& text) {
    // EXIF counts the closing NUL as part of the text, so "N" has two components.
    ExifEntry* entry = addEntry(data, ifd, tag, EXIF_FORMAT_ASCII, text.size() + 1);
    std::memcpy(entry->data, text.c_str(), text.size() + 1);
}

void addCoordinate(ExifData* data, ExifTag refTag, ExifTag valueTag, double degrees, const char* positive,
                   const char* negative) {
    // The sign goes into the letter because the rationals are unsigned; zero takes the positive
    // letter.
    addAscii(data, EXIF_IFD_GPS, refTag, degrees < 0 ? negative : positive);
    ExifEntry* entry = addEntry(data, EXIF_IFD_GPS, valueTag, EXIF_FORMAT_RATIONAL, 3);
    double rest = std::fabs(degrees);
    // Whole degrees and minutes, seconds to a millionth.
    double whole = std::floor(rest);
    double minutes = std::floor((rest - whole) * 60);
    // For -30.26 the parts are 30/1, 15/1 and 36000000/1000000, with the negative letter written
    // above. coordinate() turns them back into -30.26.
    double seconds = ((rest - whole) * 60 - minutes) * 60;
    ExifRational parts[3] = {{static_cast<ExifLong>(whole), 1},
                             {static_cast<ExifLong>(minutes), 1},
                             {static_cast<ExifLong>(std::llround(seconds * 1e6)), 1000000}};
    // Taken from the tree, so app1Payload has to set the byte order before adding coordinates.
    ExifByteOrder order = exif_data_get_byte_order(data);
    for (int i = 0; i < 3; ++i) exif_set_rational(entry->data + 8 * i, order, parts[i]);
}

}  // namespace

// Takes the whole JPEG, not just its EXIF segment. If libexif returns no data, the record comes
// back empty.
CGImageMetadata read(const std::vector<uint8_t>& jpeg) {
    CGImageMetadata metadata;
    ExifDataHandle data(exif_data_new_from_data(jpeg.data(), static_cast<unsigned int>(jpeg.size())));
    if (!data)
        return metadata;
    // Numbers inside entries stay in the file's own byte order, so each numeric read needs it.
    ExifByteOrder order = exif_data_get_byte_order(data.get());
    if (ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
        entry && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1) {
        int orientation = exif_get_short(entry->data, order);
        // Values outside 1 to 8 are treated as no orientation at all.
        if (orientation >= 1 && orientation <= 8)
            metadata.orientation = orientation;
    }
    // Dates are passed on as written, without checking their form.
    metadata.dateTimeOriginal = asciiEntry(data->ifd[EXIF_IFD_EXIF], EXIF_TAG_DATE_TIME_ORIGINAL);
    metadata.dateTimeDigitized = asciiEntry(data->ifd[EXIF_IFD_EXIF], EXIF_TAG_DATE_TIME_DIGITIZED);
    metadata.latitude = coordinate(data->ifd[EXIF_IFD_GPS], kLatitudeRef, kLatitude, 'S', order);
    metadata.longitude = coordinate(data->ifd[EXIF_IFD_GPS], kLongitudeRef, kLongitude, 'W', order);
    return metadata;
}

// The result starts with the "Exif" identifier but has no segment marker or length;
// CGImageJPEGDataAddingMetadata puts those in front.
std::vector<uint8_t> app1Payload(const CGImageMetadata& metadata) {
    ExifDataHandle data(exif_data_new());
    // Only what is given goes in: libexif's strict-conformance mode would add and drop
    // entries of its own.
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_data_type(data.get(), EXIF_DATA_TYPE_COMPRESSED);
    // Fixed before any entry is added, since the values below are stored as big-endian bytes to
    // match it.
    exif_data_set_byte_order(data.get(), EXIF_BYTE_ORDER_MOTOROLA);
    if (metadata.orientation) {
        ExifEntry* entry = addEntry(data.get(), EXIF_IFD_0, EXIF_TAG_ORIENTATION, EXIF_FORMAT_SHORT, 1);
        exif_set_short(entry->data, EXIF_BYTE_ORDER_MOTOROLA, static_cast<ExifShort>(*metadata.orientation));
    }
    if (metadata.dateTimeOriginal)
        addAscii(data.get(), EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, *metadata.dateTimeOriginal);
    if (metadata.dateTimeDigitized)
        addAscii(data.get(), EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_DIGITIZED, *metadata.dateTimeDigitized);
    if (metadata.latitude)
        addCoordinate(data.get(), kLatitudeRef, kLatitude, *metadata.latitude, "N", "S");
    if (metadata.longitude)
        addCoordinate(data.get(), kLongitudeRef, kLongitude, *metadata.longitude, "E", "W");
    // libexif allocates the output buffer and leaves it to the caller, so it is copied and then
    // freed. If nothing is produced, the payload is empty.
    unsigned char* bytes = nullptr;
    unsigned int length = 0;
    exif_data_save_data(data.get(), &bytes, &length);
    std::vector<uint8_t> payload(bytes, bytes + length);
    free(bytes);
    return payload;
}

}  // namespace ImageIOExif
