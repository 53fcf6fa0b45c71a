/*
 * Reads flags, numbers and hex digits from the start of a text and changes the case of ASCII
 * letters. The number readers stop at the first character that does not fit and ignore the rest.
 * They share a white-space skipper that returns a view into the caller's string, so that string
 * must outlive the view.
 */
#include "platform/foundation/NSString+NSStringExtensionMethods.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <string_view>

namespace NSStringExtensionMethods {

namespace {
std::string_view trimmedStart(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    return std::string_view(text).substr(i);
}
}  // namespace

bool boolValue(const std::string& text) {
    std::string_view rest = trimmedStart(text);
    // "-007" passes the sign and both zeros and stops at 7: true. "000" runs to the end and "0.5"
    // stops at the dot: both false.
    size_t i = 0;
    while (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) ++i;
    while (i < rest.size() && rest[i] == '0') ++i;
    if (i == rest.size())
        return false;
    char c = rest[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

long integerValue(const std::string& text) {
    std::string_view rest = trimmedStart(text);
    bool negative = false;
    // The sign is taken here because from_chars reads none for an unsigned type; a second one, as
    // in "--5", therefore gives 0.
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    unsigned long long magnitude = 0;
    auto [end, failure] = std::from_chars(rest.data(), rest.data() + rest.size(), magnitude);
    if (end == rest.data())
        return 0;
    constexpr auto max = static_cast<unsigned long long>(std::numeric_limits<long>::max());
    // On overflow from_chars leaves magnitude untouched, so the error code has to be tested too. A
    // negative number may be one larger, as long's minimum lies one further from zero than its
    // maximum.
    if (failure == std::errc::result_out_of_range || magnitude > max + (negative ? 1 : 0)) {
        return negative ? std::numeric_limits<long>::min() : std::numeric_limits<long>::max();
    }
    // Negated while unsigned, because the magnitude of long's minimum does not fit in a long.
    return negative ? static_cast<long>(0 - magnitude) : static_cast<long>(magnitude);
}

double doubleValue(const std::string& text) {
    std::string_view rest = trimmedStart(text);
    if (!rest.empty() && rest[0] == '+')
        rest.remove_prefix(1);
    double value = 0;
    auto [end, failure] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (end == rest.data())
        return 0;
    return value;
}

std::string lowercaseString(std::string text) {
    // The cast keeps bytes above 0x7F from reaching tolower as negative values, which is
    // undefined.
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string uppercaseString(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace NSStringExtensionMethods
