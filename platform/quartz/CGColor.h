#pragma once

#include <optional>

#include "platform/quartz/CGGeometry.h"

// A colour as the drawing and layer code consume it: sRGB components in [0, 1], not
// premultiplied. CGColorRef is the nullable form that layer properties hold (nil = no
// colour).
struct CGColor {
    CGFloat red = 0;
    CGFloat green = 0;
    CGFloat blue = 0;
    CGFloat alpha = 1;
    bool operator==(const CGColor&) const = default;
};

using CGColorRef = std::optional<CGColor>;

inline CGColor CGColorCreateSRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
    return {red, green, blue, alpha};
}
inline CGColor CGColorCreateGenericGray(CGFloat gray, CGFloat alpha) {
    return {gray, gray, gray, alpha};
}
inline CGColor CGColorCreateCopyWithAlpha(const CGColor& color, CGFloat alpha) {
    return {color.red, color.green, color.blue, alpha};
}
inline CGFloat CGColorGetAlpha(const CGColorRef& color) {
    return color ? color->alpha : 0;
}
inline bool CGColorEqualToColor(const CGColorRef& a, const CGColorRef& b) {
    return a == b;
}

inline constexpr CGColor kCGColorBlack{0, 0, 0, 1};
inline constexpr CGColor kCGColorWhite{1, 1, 1, 1};
inline constexpr CGColor kCGColorClear{0, 0, 0, 0};
