/*
 * Plain double-precision value types for points, sizes, vectors and rectangles, with rectangle
 * arithmetic that returns new values and keeps no state. A rectangle may be stored with a negative
 * width or height; the edge getters and CGRectStandardize bring both forms to the same edges, and
 * the other operations work from those. An infinite origin marks the null rectangle, so functions
 * that combine or move rectangles test for it before doing arithmetic. Combining functions work on
 * minimum and maximum edges and turn them back into an origin and size at the end.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>

using CGFloat = double;

struct CGPoint {
    CGFloat x = 0;
    CGFloat y = 0;
    bool operator==(const CGPoint&) const = default;
};

struct CGSize {
    CGFloat width = 0;
    CGFloat height = 0;
    bool operator==(const CGSize&) const = default;
};

struct CGVector {
    CGFloat dx = 0;
    CGFloat dy = 0;
    bool operator==(const CGVector&) const = default;
};

struct CGRect {
    CGPoint origin;
    CGSize size;
    // Compares the stored fields, so {{10, 10}, {-5, -5}} and {{5, 5}, {5, 5}} differ here, though
    // CGRectEqualToRect finds them equal.
    bool operator==(const CGRect&) const = default;
};

inline constexpr CGPoint CGPointZero{};
inline constexpr CGSize CGSizeZero{};
// Empty but not null: in CGRectUnion it still counts as a point at the origin.
inline constexpr CGRect CGRectZero{};
// The null rectangle: what the intersection of two disjoint rectangles answers.
inline constexpr CGRect CGRectNull{
    {std::numeric_limits<CGFloat>::infinity(), std::numeric_limits<CGFloat>::infinity()}, {0, 0}};

inline CGPoint CGPointMake(CGFloat x, CGFloat y) {
    return {x, y};
}
inline CGSize CGSizeMake(CGFloat width, CGFloat height) {
    return {width, height};
}
inline CGVector CGVectorMake(CGFloat dx, CGFloat dy) {
    return {dx, dy};
}
inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height) {
    return {{x, y}, {width, height}};
}

// Only the origin decides, and one infinite coordinate of either sign is enough; the size is not
// looked at.
inline bool CGRectIsNull(const CGRect& r) {
    return std::isinf(r.origin.x) || std::isinf(r.origin.y);
}

// A rectangle with a negative width or height is standardised before use, as Quartz does.
inline CGRect CGRectStandardize(const CGRect& r) {
    if (CGRectIsNull(r))
        return r;
    CGRect s = r;
    if (s.size.width < 0) {
        // The origin must move while the width is still negative: x 10 with width -4 becomes x 6
        // with width 4.
        s.origin.x += s.size.width;
        s.size.width = -s.size.width;
    }
    if (s.size.height < 0) {
        s.origin.y += s.size.height;
        s.size.height = -s.size.height;
    }
    return s;
}

inline CGFloat CGRectGetMinX(const CGRect& r) {
    return CGRectStandardize(r).origin.x;
}
inline CGFloat CGRectGetMinY(const CGRect& r) {
    return CGRectStandardize(r).origin.y;
}
inline CGFloat CGRectGetWidth(const CGRect& r) {
    return std::abs(r.size.width);
}
inline CGFloat CGRectGetHeight(const CGRect& r) {
    return std::abs(r.size.height);
}
inline CGFloat CGRectGetMaxX(const CGRect& r) {
    return CGRectGetMinX(r) + CGRectGetWidth(r);
}
inline CGFloat CGRectGetMaxY(const CGRect& r) {
    return CGRectGetMinY(r) + CGRectGetHeight(r);
}
inline CGFloat CGRectGetMidX(const CGRect& r) {
    return CGRectGetMinX(r) + CGRectGetWidth(r) / 2;
}
inline CGFloat CGRectGetMidY(const CGRect& r) {
    return CGRectGetMinY(r) + CGRectGetHeight(r) / 2;
}

// A negative width or height is not empty, since it still spans an area once standardised.
inline bool CGRectIsEmpty(const CGRect& r) {
    return CGRectIsNull(r) || r.size.width == 0 || r.size.height == 0;
}
inline bool CGRectEqualToRect(const CGRect& a, const CGRect& b) {
    return CGRectStandardize(a) == CGRectStandardize(b);
}
inline bool CGSizeEqualToSize(const CGSize& a, const CGSize& b) {
    return a == b;
}
inline bool CGPointEqualToPoint(const CGPoint& a, const CGPoint& b) {
    return a == b;
}

// The minimum edges are inside and the maximum edges outside, so of two rectangles sharing an edge
// only one holds a point on it. With x 0 and width 10, x = 0 is in and x = 10 is out.
inline bool CGRectContainsPoint(const CGRect& r, const CGPoint& p) {
    if (CGRectIsNull(r))
        return false;
    return p.x >= CGRectGetMinX(r) && p.x < CGRectGetMaxX(r) && p.y >= CGRectGetMinY(r) &&
           p.y < CGRectGetMaxY(r);
}

inline CGRect CGRectIntersection(const CGRect& a, const CGRect& b) {
    if (CGRectIsNull(a) || CGRectIsNull(b))
        return CGRectNull;
    CGFloat x1 = std::max(CGRectGetMinX(a), CGRectGetMinX(b));
    CGFloat y1 = std::max(CGRectGetMinY(a), CGRectGetMinY(b));
    CGFloat x2 = std::min(CGRectGetMaxX(a), CGRectGetMaxX(b));
    CGFloat y2 = std::min(CGRectGetMaxY(a), CGRectGetMaxY(b));
    // Strict comparisons, so rectangles that merely touch give an empty rectangle rather than
    // null: spans 0 to 10 and 10 to 20 meet at x 10 with width 0.
    if (x2 < x1 || y2 < y1)
        return CGRectNull;
    return CGRectMake(x1, y1, x2 - x1, y2 - y1);
}

// Touching edges do not count, because the zero-width or zero-height overlap is empty.
inline bool CGRectIntersectsRect(const CGRect& a, const CGRect& b) {
    CGRect i = CGRectIntersection(a, b);
    return !CGRectIsNull(i) && !CGRectIsEmpty(i);
}

// Shared edges are allowed, so a non-null rectangle with finite values contains itself.
inline bool CGRectContainsRect(const CGRect& outer, const CGRect& inner) {
    if (CGRectIsNull(outer) || CGRectIsNull(inner))
        return false;
    return CGRectGetMinX(inner) >= CGRectGetMinX(outer) && CGRectGetMinY(inner) >= CGRectGetMinY(outer) &&
           CGRectGetMaxX(inner) <= CGRectGetMaxX(outer) && CGRectGetMaxY(inner) <= CGRectGetMaxY(outer);
}

// Null is the neutral element, which lets a caller start from CGRectNull and accumulate. An empty
// rectangle that is not null still stretches the result to its position.
inline CGRect CGRectUnion(const CGRect& a, const CGRect& b) {
    if (CGRectIsNull(a))
        return CGRectStandardize(b);
    if (CGRectIsNull(b))
        return CGRectStandardize(a);
    CGFloat x1 = std::min(CGRectGetMinX(a), CGRectGetMinX(b));
    CGFloat y1 = std::min(CGRectGetMinY(a), CGRectGetMinY(b));
    CGFloat x2 = std::max(CGRectGetMaxX(a), CGRectGetMaxX(b));
    CGFloat y2 = std::max(CGRectGetMaxY(a), CGRectGetMaxY(b));
    return CGRectMake(x1, y1, x2 - x1, y2 - y1);
}

inline CGRect CGRectOffset(const CGRect& r, CGFloat dx, CGFloat dy) {
    if (CGRectIsNull(r))
        return r;
    CGRect s = CGRectStandardize(r);
    s.origin.x += dx;
    s.origin.y += dy;
    return s;
}

inline CGRect CGRectInset(const CGRect& r, CGFloat dx, CGFloat dy) {
    if (CGRectIsNull(r))
        return r;
    CGRect s = CGRectStandardize(r);
    s.origin.x += dx;
    s.origin.y += dy;
    // Both sides move in by dx, so the width loses it twice. A width of 10 inset by 3 leaves 4, by
    // 5 leaves 0 and is kept, and by 6 goes negative and gives null. Negative insets grow the
    // rectangle.
    s.size.width -= 2 * dx;
    s.size.height -= 2 * dy;
    if (s.size.width < 0 || s.size.height < 0)
        return CGRectNull;
    return s;
}

inline CGRect CGRectIntegral(const CGRect& r) {
    if (CGRectIsNull(r))
        return r;
    CGRect s = CGRectStandardize(r);
    // Edges are rounded outwards and the size is taken from them, as rounding the size alone could
    // cut off part of the rectangle: x 0.5 with width 1 covers 0 to 2, so the width becomes 2.
    CGFloat x1 = std::floor(s.origin.x), y1 = std::floor(s.origin.y);
    CGFloat x2 = std::ceil(s.origin.x + s.size.width), y2 = std::ceil(s.origin.y + s.size.height);
    return CGRectMake(x1, y1, x2 - x1, y2 - y1);
}

// The smallest rectangle holding the four corners of r, each mapped by `map`: a rectangle
// through a transform or into another coordinate space. The null rectangle stays null.
template <class Map>
CGRect CGRectMapCorners(const CGRect& r, Map map) {
    if (CGRectIsNull(r))
        return r;
    CGRect s = CGRectStandardize(r);
    const CGPoint corners[4] = {s.origin,
                                {s.origin.x + s.size.width, s.origin.y},
                                {s.origin.x, s.origin.y + s.size.height},
                                {s.origin.x + s.size.width, s.origin.y + s.size.height}};
    // Bounds start inside out, so the first mapped corner replaces them. All four corners are
    // needed because a rotation can make any of them the outermost.
    CGFloat minX = std::numeric_limits<CGFloat>::infinity(), minY = minX;
    CGFloat maxX = -minX, maxY = -minX;
    for (const CGPoint& corner : corners) {
        CGPoint p = map(corner);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

// A number in its shortest form ("%g"), and "{a, b, ...}" of such numbers: how the geometry
// types of this layer and the ones above write themselves.
std::string CGFloatDescription(CGFloat value);
std::string CGFloatListDescription(std::initializer_list<CGFloat> values);
std::string NSStringFromCGPoint(const CGPoint& p);
std::string NSStringFromCGSize(const CGSize& s);
std::string NSStringFromCGRect(const CGRect& r);
