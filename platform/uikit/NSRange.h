#pragma once

#include <cstddef>
#include <limits>
#include <string>

// A run of characters: location and length in UTF-16 code units, as the scripts count them.
struct NSRange {
    size_t location = 0;
    size_t length = 0;
    bool operator==(const NSRange&) const = default;
    size_t end() const { return location + length; }
};

inline constexpr size_t NSNotFound = std::numeric_limits<size_t>::max();

inline NSRange NSMakeRange(size_t location, size_t length) {
    return {location, length};
}
inline size_t NSMaxRange(const NSRange& range) {
    return range.location + range.length;
}
inline bool NSLocationInRange(size_t location, const NSRange& range) {
    return location >= range.location && location - range.location < range.length;
}
inline std::string NSStringFromRange(const NSRange& range) {
    return "{" + std::to_string(range.location) + ", " + std::to_string(range.length) + "}";
}
