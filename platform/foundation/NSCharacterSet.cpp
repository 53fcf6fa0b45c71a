/*
 * Builds the sets of characters that may stay unescaped in each part of a URL. Every set starts
 * empty and grows by copying: each add or remove step returns a changed copy and leaves the set it
 * was called on as it was, so calls can be chained. The user set (alphanumerics, marks and
 * sub-delimiters) is the base, and the other URL sets are derived from it, so a change there
 * reaches them all.
 */
#include "platform/foundation/NSCharacterSet.h"

namespace {
constexpr std::string_view kAlphanumeric = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// RFC 3986 unreserved characters less the alphanumerics, and sub-delimiters.
constexpr std::string_view kUnreservedMarks = "-._~";
constexpr std::string_view kSubDelimiters = "!$&'()*+,;=";
}  // namespace

NSCharacterSet NSCharacterSet::characterSetWithCharactersInString(std::string_view characters) {
    return NSCharacterSet().byAddingCharactersInString(characters);
}

NSCharacterSet NSCharacterSet::byAddingCharactersInString(std::string_view characters) const {
    NSCharacterSet set = *this;
    for (char c : characters) {
        auto byte = static_cast<unsigned char>(c);
        // Bytes of 128 and above are skipped because bitset::set throws out_of_range for them.
        if (byte < 128)
            set.members_.set(byte);
    }
    return set;
}

NSCharacterSet NSCharacterSet::byRemovingCharactersInString(std::string_view characters) const {
    NSCharacterSet set = *this;
    for (char c : characters) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 128)
            set.members_.reset(byte);
    }
    return set;
}

NSCharacterSet NSCharacterSet::alphanumericCharacterSet() {
    return characterSetWithCharactersInString(kAlphanumeric);
}

NSCharacterSet NSCharacterSet::URLUserAllowedCharacterSet() {
    return alphanumericCharacterSet()
        .byAddingCharactersInString(kUnreservedMarks)
        .byAddingCharactersInString(kSubDelimiters);
}

NSCharacterSet NSCharacterSet::URLPasswordAllowedCharacterSet() {
    return URLUserAllowedCharacterSet();
}

NSCharacterSet NSCharacterSet::URLHostAllowedCharacterSet() {
    return URLUserAllowedCharacterSet().byAddingCharactersInString(":[]");
}

NSCharacterSet NSCharacterSet::URLPathAllowedCharacterSet() {
    // The semicolon comes in with the sub-delimiters of the user set, so it has to be taken out
    // again here.
    return URLUserAllowedCharacterSet().byRemovingCharactersInString(";").byAddingCharactersInString(":@/");
}

NSCharacterSet NSCharacterSet::URLQueryAllowedCharacterSet() {
    return URLUserAllowedCharacterSet().byAddingCharactersInString(":@/?");
}

NSCharacterSet NSCharacterSet::URLFragmentAllowedCharacterSet() {
    return URLQueryAllowedCharacterSet();
}
