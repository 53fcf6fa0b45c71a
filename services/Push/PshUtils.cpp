/*
 * Spells bytes as hexadecimal text, high half first, keeping leading zeros: 0x0a becomes "0a".
 */
#include "services/Push/PshUtils.h"

std::string PshUtils::deviceTokenToString(const NSData& token) {
    static const char* const digits = "0123456789abcdef";
    std::string text;
    text.reserve(token.length() * 2);
    for (uint8_t byte : token.bytes()) {
        text += digits[byte >> 4];
        text += digits[byte & 0xf];
    }
    return text;
}
