#pragma once

#include <string>

#include "app/Utilities/SemVer/SemVer.h"

// Version questions asked of plain texts: each is the SemVer predicate of the same name on
// both texts' versions.
namespace NSStringSemVer {

inline SemVer semver(const std::string& text) {
    return SemVer(text);
}
inline bool isGreaterThan(const std::string& self, const std::string& other) {
    return SemVer(self).isGreaterThan(SemVer(other));
}
inline bool isGreaterThanOrEqualTo(const std::string& self, const std::string& other) {
    return SemVer(self).isGreaterThanOrEqualTo(SemVer(other));
}
inline bool isLessThan(const std::string& self, const std::string& other) {
    return SemVer(self).isLessThan(SemVer(other));
}
inline bool isLessThanOrEqualTo(const std::string& self, const std::string& other) {
    return SemVer(self).isLessThanOrEqualTo(SemVer(other));
}
inline bool isEqualTo(const std::string& self, const std::string& other) {
    return SemVer(self).isEqualTo(SemVer(other));
}
inline bool isNotEqualTo(const std::string& self, const std::string& other) {
    return SemVer(self).isNotEqualTo(SemVer(other));
}
// The larger version's text.
inline std::string largerVersionComparedTo(const std::string& self, const std::string& other) {
    SemVer a(self), b(other);
    return a.largerVersionComparedTo(b).versionString();
}

}  // namespace NSStringSemVer
