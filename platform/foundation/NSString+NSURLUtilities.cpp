/*
 * Turns bytes into %XX escapes and back. Both decoders ask one helper whether an escape is well
 * formed. The strict one gives up at the first bad escape and then checks that the whole result is
 * UTF-8; the lenient one copies a bad "%" through as text and leaves the bytes unchecked.
 */
#include "platform/foundation/NSString+NSURLUtilities.h"

#include <cstdint>

#include "platform/foundation/NSString+NSStringExtensionMethods.h"

namespace NSURLUtilities {

namespace {
// The byte that a "%XX" at text[i] stands for; nullopt when no well-formed escape starts there.
std::optional<char> escapedByteAt(const std::string& text, size_t i) {
    // Both digits must exist: for "%41" i + 2 is 2, below the size 3; for "%4" it equals the size
    // and fails.
    if (text[i] != '%' || i + 2 >= text.size())
        return std::nullopt;
    int high = NSStringExtensionMethods::hexDigitValue(text[i + 1]);
    int low = NSStringExtensionMethods::hexDigitValue(text[i + 2]);
    if (high < 0 || low < 0)
        return std::nullopt;
    // "%4A" gives 4 << 4 | 10 = 74, the letter J.
    return static_cast<char>(high << 4 | low);
}

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates,
// nothing beyond U+10FFFF.
bool isValidUTF8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<uint8_t>(text[i]);
        size_t extra = 0;
        uint32_t codepoint = 0;
        if (byte < 0x80) {
            ++i;
            continue;
        } else if ((byte & 0xE0) == 0xC0) {
            extra = 1;
            codepoint = byte & 0x1F;
        } else if ((byte & 0xF0) == 0xE0) {
            extra = 2;
            codepoint = byte & 0x0F;
        } else if ((byte & 0xF8) == 0xF0) {
            extra = 3;
            codepoint = byte & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + extra >= text.size())
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            auto next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: C3 A9 gives 3 << 6 | 0x29 = 0xE9, "é".
            codepoint = codepoint << 6 | (next & 0x3F);
        }
        // The smallest code point that needs each number of continuation bytes. C0 AF decodes to
        // 0x2F, below 0x80, so it is refused as overlong.
        static const uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (codepoint < kMinimum[extra] || codepoint > 0x10FFFF ||
            (codepoint >= 0xD800 && codepoint <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}
}  // namespace

std::string stringByAddingPercentEncodingWithAllowedCharacters(const std::string& text,
                                                               const NSCharacterSet& allowed) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (allowed.characterIsMember(c)) {
            out.push_back(c);
        } else {
            // A char may be negative; unsigned, its two halves are valid indexes into kHex.
            auto byte = static_cast<uint8_t>(c);
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
        }
    }
    return out;
}

std::optional<std::string> stringByRemovingPercentEncoding(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        auto byte = escapedByteAt(text, i);
        if (!byte)
            return std::nullopt;
        out.push_back(*byte);
        // With the loop's own step this passes the whole escape, and the decoded byte is not read
        // again: "%2541" becomes "%41", not "A".
        i += 2;
    }
    // Checked only at the end, since one character may be spread over several escapes.
    if (!isValidUTF8(out))
        return std::nullopt;
    return out;
}

std::string stringByDecodingWellFormedPercentEscapes(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (auto byte = escapedByteAt(text, i)) {
            out.push_back(*byte);
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}  // namespace NSURLUtilities
