#pragma once

#include <optional>
#include <string>

#include "platform/foundation/NSObjCRuntime.h"

// A dotted version text ("1.10.0") ordered component by component by number. A text is
// valid with at least three components of which the first three hold only digits (an
// empty one counts as 0); further components count by their leading integer. An empty
// or invalid text orders before any other, so it never wins a comparison it starts.
class SemVer {
public:
    static SemVer semverWithString(const std::optional<std::string>& versionString) {
        return SemVer(versionString);
    }
    explicit SemVer(const std::optional<std::string>& versionString)
        : versionString_(versionString.value_or("")) {}

    // Ascending when v1 comes before v2 or either is empty or invalid.
    static NSComparisonResult compareVersionStrings(const std::string& v1, const std::string& v2);

    const std::string& versionString() const { return versionString_; }
    const std::string& description() const { return versionString_; }

    NSComparisonResult compare(const SemVer& other) const;
    bool isGreaterThan(const SemVer& other) const;
    bool isGreaterThanOrEqualTo(const SemVer& other) const;
    bool isLessThan(const SemVer& other) const;
    bool isLessThanOrEqualTo(const SemVer& other) const;
    bool isEqualTo(const SemVer& other) const;
    bool isNotEqualTo(const SemVer& other) const;
    // This version unless the other orders after it.
    const SemVer& largerVersionComparedTo(const SemVer& other) const;

private:
    std::string versionString_;
};
