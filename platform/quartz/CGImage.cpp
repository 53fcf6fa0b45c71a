#include "platform/quartz/CGImage.h"

#include "platform/quartz/CGImageFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/foundation/FileIO.h"
#include "platform/quartz/CairoSupport.h"

namespace quartz_detail {

bool acceptableSize(size_t width, size_t height) {
    return width > 0 && height > 0 && width <= CGImage::kMaximumSide && height <= CGImage::kMaximumSide &&
           width * height <= CGImage::kMaximumPixels;
}

cairo_surface_t* surfaceFromImage(const CGImage& image) {
    int width = static_cast<int>(image.width()), height = static_cast<int>(image.height());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return surface;
    cairo_surface_flush(surface);
    unsigned char* out = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* in = image.data().data();
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = in + y * image.bytesPerRow();
        auto* dst = reinterpret_cast<uint32_t*>(out + y * stride);
        for (int x = 0; x < width; ++x, src += 4) {
            // Premultiplied colour can never exceed alpha; clamp damaged data so that
            // cairo's arithmetic stays in range.
            uint32_t a = src[3];
            uint32_t r = std::min<uint32_t>(src[0], a), g = std::min<uint32_t>(src[1], a),
                     b = std::min<uint32_t>(src[2], a);
            dst[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

CGImageRef imageFromSurface(cairo_surface_t* surface) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    if (!acceptableSize(width, height))
        return nullptr;
    cairo_format_t format = cairo_image_surface_get_format(surface);
    cairo_surface_t* converted = nullptr;
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) {
        converted = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(converted);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        surface = converted;
        format = CAIRO_FORMAT_ARGB32;
    }
    cairo_surface_flush(surface);
    const unsigned char* in = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    std::vector<uint8_t> data(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        auto* src = reinterpret_cast<const uint32_t*>(in + y * stride);
        uint8_t* dst = data.data() + size_t(y) * width * 4;
        for (int x = 0; x < width; ++x, dst += 4) {
            uint32_t p = src[x];
            dst[0] = (p >> 16) & 0xff;
            dst[1] = (p >> 8) & 0xff;
            dst[2] = p & 0xff;
            dst[3] = format == CAIRO_FORMAT_RGB24 ? 0xff : (p >> 24) & 0xff;
        }
    }
    if (converted)
        cairo_surface_destroy(converted);
    return CGImage::create(width, height, std::move(data));
}

}  // namespace quartz_detail

using namespace quartz_detail;

std::shared_ptr<CGImage> CGImage::create(size_t width, size_t height, std::vector<uint8_t> data,
                                         size_t bytesPerRow) {
    if (!acceptableSize(width, height))
        return nullptr;
    if (bytesPerRow == 0)
        bytesPerRow = width * 4;
    // The last row needs only its pixels. Checked without multiplying, so that a huge
    // bytesPerRow cannot overflow.
    if (bytesPerRow < width * 4 || data.size() < width * 4)
        return nullptr;
    if (height > 1 && (data.size() - width * 4) / bytesPerRow < height - 1)
        return nullptr;
    return createShared<CGImage>(width, height, bytesPerRow, std::move(data));
}

CGPixel CGImage::pixelAt(size_t x, size_t y) const {
    if (x >= width_ || y >= height_)
        return {};
    const uint8_t* p = data_.data() + y * bytesPerRow_ + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* bytes, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), bytes, bytes + length);
    return CAIRO_STATUS_SUCCESS;
}

struct Reader {
    const uint8_t* bytes;
    size_t left;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<Reader*>(closure);
    if (length > reader->left)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes, length);
    reader->bytes += length;
    reader->left -= length;
    return CAIRO_STATUS_SUCCESS;
}

uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The signature and the header chunk, read before the decoder sets memory aside for
// the pixels.
bool plausiblePNG(const uint8_t* bytes, size_t length) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!bytes || length < 33 || std::memcmp(bytes, signature, 8) != 0)
        return false;
    if (bigEndian32(bytes + 8) != 13 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return false;
    return acceptableSize(bigEndian32(bytes + 16), bigEndian32(bytes + 20));
}

// Decoding is by far the dearest part of reading a PNG, and an app reads the same few
// small icon files again and again (every options tree that names one does). Pictures
// never change, so the pictures of the last small files read are kept and handed out
// again: by their bytes, and by their path while the file is known to be unchanged.
// Only small files of small pictures are kept: icons, not photographs.
constexpr size_t kKeptFileBytes = 16 * 1024;
constexpr size_t kKeptPixelBytes = 256 * 1024;

// A few entries, the least recently used one replaced when full.
template <class Entry>
class RecentEntries {
public:
    static constexpr size_t kCapacity = 32;

    template <class Matches>
    CGImageRef find(Matches&& matches) {
        std::lock_guard lock(mutex_);
        for (auto& slot : slots_) {
            if (matches(slot.entry)) {
                slot.used = ++clock_;
                return slot.entry.image;
            }
        }
        return nullptr;
    }

    void insert(Entry entry) {
        if (!entry.image || entry.image->data().size() > kKeptPixelBytes)
            return;
        std::lock_guard lock(mutex_);
        Slot slot{std::move(entry), ++clock_};
        if (slots_.size() < kCapacity) {
            slots_.push_back(std::move(slot));
            return;
        }
        auto oldest = std::min_element(slots_.begin(), slots_.end(),
                                       [](const Slot& a, const Slot& b) { return a.used < b.used; });
        *oldest = std::move(slot);
    }

private:
    struct Slot {
        Entry entry;
        uint64_t used;
    };
    std::mutex mutex_;
    std::vector<Slot> slots_;
    uint64_t clock_ = 0;
};

struct DecodedBytes {
    size_t hash;
    std::vector<uint8_t> bytes;
    CGImageRef image;
};

RecentEntries<DecodedBytes>& decodedBytes() {
    static auto* entries = new RecentEntries<DecodedBytes>;
    return *entries;
}

size_t hashOf(const uint8_t* bytes, size_t length) {
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes), length));
}

// What tells a file's content has not changed: the same file (device and inode), size
// and change and modification times.
struct FileStamp {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    timespec changed;

    explicit FileStamp(const struct stat& status)
        : device(status.st_dev),
          inode(status.st_ino),
          size(status.st_size),
          modified(status.st_mtim),
          changed(status.st_ctim) {}
    bool operator==(const FileStamp& other) const {
        auto same = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return device == other.device && inode == other.inode && size == other.size &&
               same(modified, other.modified) && same(changed, other.changed);
    }
};

struct DecodedFile {
    std::string path;
    FileStamp stamp;
    CGImageRef image;
};

RecentEntries<DecodedFile>& decodedFiles() {
    static auto* entries = new RecentEntries<DecodedFile>;
    return *entries;
}

// File times advance by clock ticks, so a file written again within a tick of an
// earlier write can keep its stamp. A file is known by its stamp only when its times
// were over a second old when it was read: any later write then stamps it anew.
bool settledWhenRead(const FileStamp& stamp) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    auto settled = [&](const timespec& time) { return time.tv_sec + 1 < now.tv_sec; };
    return settled(stamp.modified) && settled(stamp.changed);
}

}  // namespace

std::vector<uint8_t> CGImagePNGData(const CGImageRef& image) {
    std::vector<uint8_t> out;
    if (!image)
        return out;
    cairo_surface_t* surface = surfaceFromImage(*image);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_write_to_png_stream(surface, appendBytes, &out) != CAIRO_STATUS_SUCCESS)
        out.clear();
    cairo_surface_destroy(surface);
    return out;
}

bool CGImageWritePNGToFile(const CGImageRef& image, const std::string& path) {
    std::vector<uint8_t> png = CGImagePNGData(image);
    if (png.empty())
        return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(file.flush());
}

CGImageRef CGImageCreateWithPNGData(const uint8_t* bytes, size_t length) {
    if (!plausiblePNG(bytes, length))
        return nullptr;
    const bool keep = length <= kKeptFileBytes;
    const size_t hash = keep ? hashOf(bytes, length) : 0;
    if (keep) {
        CGImageRef kept = decodedBytes().find([&](const DecodedBytes& entry) {
            return entry.hash == hash && entry.bytes.size() == length &&
                   std::memcmp(entry.bytes.data(), bytes, length) == 0;
        });
        if (kept)
            return kept;
    }
    Reader reader{bytes, length};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readBytes, &reader);
    CGImageRef image = imageFromSurface(surface);
    cairo_surface_destroy(surface);
    if (keep)
        decodedBytes().insert({hash, std::vector<uint8_t>(bytes, bytes + length), image});
    return image;
}

CGImageRef CGImageCreateWithPNGData(const std::vector<uint8_t>& bytes) {
    return CGImageCreateWithPNGData(bytes.data(), bytes.size());
}

bool CGImageReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, struct stat* read) {
    // Paths can come from scripts: only a regular file is read, so a device or a pipe can
    // neither block the caller nor feed it without end.
    return fileio::readRegularFile(path, CGImage::kMaximumFileBytes, bytes, read);
}

CGImageRef CGImageCreateWithPNGFile(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        const FileStamp stamp(status);
        CGImageRef kept = decodedFiles().find(
            [&](const DecodedFile& entry) { return entry.stamp == stamp && entry.path == path; });
        if (kept)
            return kept;
    }
    std::vector<uint8_t> bytes;
    if (!CGImageReadFileBytes(path, bytes, &status))
        return nullptr;
    CGImageRef image = CGImageCreateWithPNGData(bytes);
    const FileStamp stamp(status);
    if (image && bytes.size() <= kKeptFileBytes && settledWhenRead(stamp))
        decodedFiles().insert({path, stamp, image});
    return image;
}
