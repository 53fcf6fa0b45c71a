/*
 * Orders dotted version texts by number and answers the relational questions from that one order.
 * Each predicate goes through semverAnswer to compare and on to compareVersionStrings, which
 * splits both texts, checks them and then compares number by number. A SemVer keeps only its text,
 * so the text is parsed anew at each comparison. A malformed text is not an error here: it settles
 * the comparison as NSOrderedAscending.
 */
#include "app/Utilities/SemVer/SemVer.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/foundation/NSLog.h"

namespace {

const char* yesNo(bool value) {
    return value ? "YES" : "NO";
}

// Empty pieces are kept, so there is always one part more than there are dots: "1.10.0" gives "1",
// "10", "0", and "1..2" gives "1", "", "2".
std::vector<std::string> semverComponents(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            return parts;
        start = dot + 1;
    }
}

// Only the first three parts are checked. "1.2.3-beta" fails on the '-', while "1.2.3.beta"
// passes; an empty part has no character to fail on, so "1..2" passes too.
bool semverComponentsValid(const std::vector<std::string>& parts) {
    if (parts.size() < 3)
        return false;
    for (size_t i = 0; i < 3; ++i) {
        for (char c : parts[i]) {
            if (c < '0' || c > '9')
                return false;
        }
    }
    return true;
}

// The component's leading integer (after blanks, with a sign), 0 without one; a number
// too long for a long saturates rather than wrapping.
long semverComponentValue(const std::string& part) {
    size_t i = 0;
    while (i < part.size() && (part[i] == ' ' || part[i] == '\t' || part[i] == '\n')) ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == '+' || part[i] == '-'))
        negative = part[i++] == '-';
    long value = 0;
    for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i) {
        int digit = part[i] - '0';
        // Tested before multiplying, because signed overflow is undefined. With a 64-bit long,
        // 922337203685477580 still takes a 7 and lands exactly on LONG_MAX; for an 8 the limit
        // drops to 922337203685477579 and the result saturates.
        if (value > (LONG_MAX - digit) / 10)
            return negative ? LONG_MIN : LONG_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

std::string describeComponents(const std::vector<std::string>& parts) {
    std::string text = "(";
    for (size_t i = 0; i < parts.size(); ++i) text += (i ? ", \"" : "\"") + parts[i] + "\"";
    return text + ")";
}

}  // namespace

NSComparisonResult SemVer::compareVersionStrings(const std::string& v1, const std::string& v2) {
    NSLog("SemVer: Comparing versions - v1: '%s', v2: '%s'", v1.c_str(), v2.c_str());
    NSLog("SemVer: Version status - v1HasVersion: %s, v2HasVersion: %s", yesNo(!v1.empty()),
          yesNo(!v2.empty()));
    // An unusable text on either side gives Ascending, so swapping the arguments does not flip the
    // result, and two empty texts do not come out as equal.
    if (v1.empty() || v2.empty()) {
        NSLog("SemVer: One or both versions empty, preferring version 2, returning NSOrderedAscending");
        return NSOrderedAscending;
    }
    auto parts1 = semverComponents(v1);
    auto parts2 = semverComponents(v2);
    NSLog("SemVer: Version components - v1: %s, v2: %s", describeComponents(parts1).c_str(),
          describeComponents(parts2).c_str());
    bool valid1 = semverComponentsValid(parts1);
    bool valid2 = semverComponentsValid(parts2);
    NSLog("SemVer: Version validity - v1Valid: %s, v2Valid: %s", yesNo(valid1), yesNo(valid2));
    if (!valid1 || !valid2) {
        NSLog("SemVer: One or both versions invalid, preferring version 2, returning NSOrderedAscending");
        return NSOrderedAscending;
    }
    size_t common = std::min(parts1.size(), parts2.size());
    NSLog("SemVer: Comparing %zu version components", common);
    // The first difference decides: "1.10.0" against "1.9.0" stops at 10 > 9 and is Descending,
    // where comparing characters would put '1' before '9'.
    for (size_t i = 0; i < common; ++i) {
        long a = semverComponentValue(parts1[i]);
        long b = semverComponentValue(parts2[i]);
        NSLog("SemVer: Component %zu - v1: %ld, v2: %ld", i, a, b);
        if (a < b) {
            NSLog("SemVer: v1 < v2, returning NSOrderedAscending");
            return NSOrderedAscending;
        }
        if (a > b) {
            NSLog("SemVer: v1 > v2, returning NSOrderedDescending");
            return NSOrderedDescending;
        }
    }
    if (parts1.size() < parts2.size()) {
        NSLog("SemVer: v1 has fewer components, returning NSOrderedAscending");
        return NSOrderedAscending;
    }
    if (parts1.size() > parts2.size()) {
        NSLog("SemVer: v1 has more components, returning NSOrderedDescending");
        return NSOrderedDescending;
    }
    NSLog("SemVer: Versions are equal, returning NSOrderedSame");
    return NSOrderedSame;
}

NSComparisonResult SemVer::compare(const SemVer& other) const {
    return compareVersionStrings(versionString_, other.versionString_);
}

namespace {

// The test receives the order of self relative to other. It is a plain function pointer, so the
// lambdas passed in must not capture anything.
bool semverAnswer(const SemVer& self, const SemVer& other, const char* op, bool (*test)(NSComparisonResult)) {
    NSLog("SemVer: %s %s %s ?", self.versionString().c_str(), op, other.versionString().c_str());
    bool result = test(self.compare(other));
    NSLog("SemVer: Result = %s", yesNo(result));
    return result;
}

}  // namespace

bool SemVer::isGreaterThan(const SemVer& other) const {
    return semverAnswer(*this, other, ">", [](NSComparisonResult r) { return r == NSOrderedDescending; });
}
// Being "not Ascending", this is false whenever either text is empty or invalid, even for two
// identical ones.
bool SemVer::isGreaterThanOrEqualTo(const SemVer& other) const {
    return semverAnswer(*this, other, ">=", [](NSComparisonResult r) { return r != NSOrderedAscending; });
}
bool SemVer::isLessThan(const SemVer& other) const {
    return semverAnswer(*this, other, "<", [](NSComparisonResult r) { return r == NSOrderedAscending; });
}
bool SemVer::isLessThanOrEqualTo(const SemVer& other) const {
    return semverAnswer(*this, other, "<=", [](NSComparisonResult r) { return r != NSOrderedDescending; });
}
bool SemVer::isEqualTo(const SemVer& other) const {
    return semverAnswer(*this, other, "==", [](NSComparisonResult r) { return r == NSOrderedSame; });
}
bool SemVer::isNotEqualTo(const SemVer& other) const {
    return semverAnswer(*this, other, "!=", [](NSComparisonResult r) { return r != NSOrderedSame; });
}

// The result refers to one of the two operands and is no copy, so it must not outlive that
// operand.
const SemVer& SemVer::largerVersionComparedTo(const SemVer& other) const {
    NSLog("SemVer: Getting larger version between '%s' and '%s'", versionString_.c_str(),
          other.versionString_.c_str());
    auto order = compare(other);
    // Equal versions keep this one's spelling: "1.02.0" against "1.2.0" returns "1.02.0".
    const SemVer& larger = order == NSOrderedAscending ? other : *this;
    if (order == NSOrderedSame)
        NSLog("SemVer: Versions are equal, returning '%s'", larger.versionString_.c_str());
    else if (order == NSOrderedDescending)
        NSLog("SemVer: Self is larger, returning '%s'", larger.versionString_.c_str());
    else
        NSLog("SemVer: Other is larger (or preferred), returning '%s'", larger.versionString_.c_str());
    NSLog("SemVer: Larger version result: '%s'", larger.versionString_.c_str());
    return larger;
}
