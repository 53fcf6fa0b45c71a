/*
 * Holds plain value types for edge insets and offsets, with zero constants, maker functions and
 * memberwise equality, and the bit flags for a rectangle's edges. Applying insets to a rectangle
 * is the one piece of arithmetic here.
 */
#pragma once

#include <string>

#include "platform/quartz/CGGeometry.h"

// Insets of a rectangle's four edges, in points (positive values shrink it).
struct UIEdgeInsets {
    CGFloat top = 0;
    CGFloat left = 0;
    CGFloat bottom = 0;
    CGFloat right = 0;
    bool operator==(const UIEdgeInsets&) const = default;
};

inline constexpr UIEdgeInsets UIEdgeInsetsZero{};

inline UIEdgeInsets UIEdgeInsetsMake(CGFloat top, CGFloat left, CGFloat bottom, CGFloat right) {
    return {top, left, bottom, right};
}
inline bool UIEdgeInsetsEqualToEdgeInsets(const UIEdgeInsets& a, const UIEdgeInsets& b) {
    return a == b;
}
// Standardizes the rectangle first, so that a negative size is turned into a positive one before
// the insets apply. Insets of 10 on each edge turn {0, 0, 100, 50} into {10, 10, 80, 30}. Nothing
// is clamped: insets wider than the rectangle leave a negative size.
inline CGRect UIEdgeInsetsInsetRect(const CGRect& rect, const UIEdgeInsets& insets) {
    CGRect r = CGRectStandardize(rect);
    r.origin.x += insets.left;
    r.origin.y += insets.top;
    r.size.width -= insets.left + insets.right;
    r.size.height -= insets.top + insets.bottom;
    return r;
}

// An offset in points, horizontal and vertical.
struct UIOffset {
    CGFloat horizontal = 0;
    CGFloat vertical = 0;
    bool operator==(const UIOffset&) const = default;
};

inline constexpr UIOffset UIOffsetZero{};
inline UIOffset UIOffsetMake(CGFloat horizontal, CGFloat vertical) {
    return {horizontal, vertical};
}

// Edges of a rectangle, as a bit set.
using UIRectEdge = unsigned;
inline constexpr UIRectEdge UIRectEdgeNone = 0;
inline constexpr UIRectEdge UIRectEdgeTop = 1 << 0;
inline constexpr UIRectEdge UIRectEdgeLeft = 1 << 1;
inline constexpr UIRectEdge UIRectEdgeBottom = 1 << 2;
inline constexpr UIRectEdge UIRectEdgeRight = 1 << 3;
inline constexpr UIRectEdge UIRectEdgeAll =
    UIRectEdgeTop | UIRectEdgeLeft | UIRectEdgeBottom | UIRectEdgeRight;

std::string NSStringFromUIEdgeInsets(const UIEdgeInsets& insets);
std::string NSStringFromUIOffset(const UIOffset& offset);
