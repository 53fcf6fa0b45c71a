/*
 * Holds the conversions of a byte buffer: to and from base64 text, and to and from files through
 * the fileio helpers. Both base64 directions pack 24 bits into one integer, as three bytes on one
 * side and four 6-bit values on the other.
 */
#include "platform/foundation/NSData.h"

#include <cstring>

#include "platform/foundation/FileIO.h"

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives -1 for '=' as well, so padding anywhere but at the very end makes decoding fail.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
}  // namespace

NSData::NSData(const void* bytes, size_t length) {
    // With a length of 0 the pointer is not used, so it may be null.
    if (length)
        bytes_.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length);
}

std::optional<NSData> NSData::dataWithContentsOfFile(const std::string& path, NSErrorPtr* error) {
    std::vector<uint8_t> bytes;
    if (!fileio::readFile(path, bytes, error))
        return std::nullopt;
    return NSData(std::move(bytes));
}

std::optional<NSData> NSData::initWithBase64EncodedString(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        clean.push_back(c);
    }
    // Counted after whitespace is dropped. An empty text passes and decodes to empty data.
    if (clean.size() % 4 != 0)
        return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(clean.size() / 4 * 3);
    for (size_t i = 0; i < clean.size(); i += 4) {
        bool last = i + 4 == clean.size();
        // Padding is recognised only in the last group, and each '=' there means one byte less.
        // "TQ==" has pad 2: T is 19 and Q is 16, so the group is 19 << 18 | 16 << 12 = 0x4D0000
        // and only 0x4D is written.
        int pad = 0;
        if (last && clean[i + 3] == '=')
            pad = clean[i + 2] == '=' ? 2 : 1;
        uint32_t group = 0;
        for (int k = 0; k < 4; ++k) {
            int value = 0;
            if (k >= 4 - pad) {
                value = 0;
            } else {
                value = sextet(clean[i + k]);
                if (value < 0)
                    return std::nullopt;
            }
            group = group << 6 | static_cast<uint32_t>(value);
        }
        out.push_back(static_cast<uint8_t>(group >> 16));
        if (pad < 2)
            out.push_back(static_cast<uint8_t>(group >> 8 & 0xff));
        if (pad < 1)
            out.push_back(static_cast<uint8_t>(group & 0xff));
    }
    return NSData(std::move(out));
}

std::string NSData::base64EncodedString() const {
    std::string out;
    // Rounded up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes_.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes_.size(); i += 3) {
        uint32_t group = bytes_[i] << 16 | bytes_[i + 1] << 8 | bytes_[i + 2];
        out.push_back(kAlphabet[group >> 18 & 63]);
        out.push_back(kAlphabet[group >> 12 & 63]);
        out.push_back(kAlphabet[group >> 6 & 63]);
        out.push_back(kAlphabet[group & 63]);
    }
    // One or two bytes may remain. Missing ones count as zero bits and their characters become
    // '=': the single byte 0x4D gives "TQ==".
    size_t rest = bytes_.size() - i;
    if (rest) {
        uint32_t group = bytes_[i] << 16 | (rest == 2 ? bytes_[i + 1] << 8 : 0);
        out.push_back(kAlphabet[group >> 18 & 63]);
        out.push_back(kAlphabet[group >> 12 & 63]);
        out.push_back(rest == 2 ? kAlphabet[group >> 6 & 63] : '=');
        out.push_back('=');
    }
    return out;
}

bool NSData::writeToFile(const std::string& path, bool atomically, NSErrorPtr* error) const {
    if (atomically)
        return fileio::writeFileAtomically(path, bytes_.data(), bytes_.size(), error);
    return fileio::writeFile(path, bytes_.data(), bytes_.size(), error);
}
