/*
 * Builds text from the inside out: single numbers, then brace lists of them, then a rectangle as
 * two nested lists, such as {{0, 0}, {10, 20.5}}.
 */
#include "platform/quartz/CGGeometry.h"

#include <cstdio>

std::string CGFloatDescription(CGFloat value) {
    char buffer[32];
    // At most six significant digits survive: 1234567 becomes 1.23457e+06.
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

std::string CGFloatListDescription(std::initializer_list<CGFloat> values) {
    std::string out = "{";
    for (CGFloat value : values) {
        if (out.size() > 1)
            out += ", ";
        out += CGFloatDescription(value);
    }
    return out + "}";
}

std::string NSStringFromCGPoint(const CGPoint& p) {
    return CGFloatListDescription({p.x, p.y});
}
std::string NSStringFromCGSize(const CGSize& s) {
    return CGFloatListDescription({s.width, s.height});
}
std::string NSStringFromCGRect(const CGRect& r) {
    return "{" + NSStringFromCGPoint(r.origin) + ", " + NSStringFromCGSize(r.size) + "}";
}
