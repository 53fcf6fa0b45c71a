#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/quartz/CGAffineTransform.h"

// A recorded path: moves, lines, quadratic and cubic curves and closes. Arcs, ellipses
// and rounded rectangles are recorded as cubic curves, so a path replays exactly into
// any context and can be compared element by element.
enum CGPathElementType {
    kCGPathElementMoveToPoint,
    kCGPathElementAddLineToPoint,
    kCGPathElementAddQuadCurveToPoint,
    kCGPathElementAddCurveToPoint,
    kCGPathElementCloseSubpath,
};

struct CGPathElement {
    CGPathElementType type = kCGPathElementMoveToPoint;
    // 1 point for a move or line, 2 for a quadratic curve, 3 for a cubic, 0 for a close.
    std::array<CGPoint, 3> points{};
    bool operator==(const CGPathElement&) const = default;
};

class CGPath {
public:
    // Every building call maps its points through `m` first, as the platform's optional
    // transform argument does.
    void moveTo(CGPoint p, const CGAffineTransform& m = CGAffineTransformIdentity);
    // Without a current point a line or curve has nowhere to start: it is ignored.
    void addLineTo(CGPoint p, const CGAffineTransform& m = CGAffineTransformIdentity);
    void addQuadCurveTo(CGPoint control, CGPoint end, const CGAffineTransform& m = CGAffineTransformIdentity);
    void addCurveTo(CGPoint control1, CGPoint control2, CGPoint end,
                    const CGAffineTransform& m = CGAffineTransformIdentity);
    void closeSubpath();

    void addRect(const CGRect& rect, const CGAffineTransform& m = CGAffineTransformIdentity);
    // Corner sizes beyond half the rectangle's side are clamped to it.
    void addRoundedRect(const CGRect& rect, CGFloat cornerWidth, CGFloat cornerHeight,
                        const CGAffineTransform& m = CGAffineTransformIdentity);
    void addEllipseInRect(const CGRect& rect, const CGAffineTransform& m = CGAffineTransformIdentity);
    // An arc about `center` from `startAngle` to `endAngle`. With clockwise NO the angle
    // grows (which turns clockwise on a y-down screen). Starts with a line from the
    // current point when there is one, else with a move.
    void addArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise,
                const CGAffineTransform& m = CGAffineTransformIdentity);
    void addLines(const std::vector<CGPoint>& points, const CGAffineTransform& m = CGAffineTransformIdentity);
    void addPath(const CGPath& other, const CGAffineTransform& m = CGAffineTransformIdentity);

    const std::vector<CGPathElement>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }
    // The end of the last element (the start of a closed subpath); none for an empty path.
    std::optional<CGPoint> currentPoint() const { return current_; }
    // Every point of the path, control points included; CGRectNull when empty.
    CGRect boundingBox() const;
    // The smallest rectangle holding the curves themselves; CGRectNull when empty.
    CGRect pathBoundingBox() const;
    // YES when the path is exactly one closed axis-aligned rectangle (as addRect records it).
    bool isRect(CGRect* rect = nullptr) const;

    bool operator==(const CGPath& other) const { return elements_ == other.elements_; }

private:
    void append(CGPathElementType type, std::initializer_list<CGPoint> points);
    std::vector<CGPathElement> elements_;
    std::optional<CGPoint> current_;
    std::optional<CGPoint> subpathStart_;
};

// Immutable and mutable references in the platform's manner; nil is an empty pointer.
using CGPathRef = std::shared_ptr<const CGPath>;
using CGMutablePathRef = std::shared_ptr<CGPath>;

CGMutablePathRef CGPathCreateMutable();
CGPathRef CGPathCreateCopy(const CGPathRef& path);
CGMutablePathRef CGPathCreateMutableCopy(const CGPathRef& path);
CGPathRef CGPathCreateWithRect(const CGRect& rect, const CGAffineTransform* m = nullptr);
CGPathRef CGPathCreateWithRoundedRect(const CGRect& rect, CGFloat cornerWidth, CGFloat cornerHeight,
                                      const CGAffineTransform* m = nullptr);
CGPathRef CGPathCreateWithEllipseInRect(const CGRect& rect, const CGAffineTransform* m = nullptr);

void CGPathMoveToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat x, CGFloat y);
void CGPathAddLineToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat x, CGFloat y);
void CGPathAddQuadCurveToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat cpx,
                               CGFloat cpy, CGFloat x, CGFloat y);
void CGPathAddCurveToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat cp1x,
                           CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y);
void CGPathCloseSubpath(const CGMutablePathRef& path);
void CGPathAddRect(const CGMutablePathRef& path, const CGAffineTransform* m, const CGRect& rect);
void CGPathAddRoundedRect(const CGMutablePathRef& path, const CGAffineTransform* m, const CGRect& rect,
                          CGFloat cornerWidth, CGFloat cornerHeight);
void CGPathAddEllipseInRect(const CGMutablePathRef& path, const CGAffineTransform* m, const CGRect& rect);
void CGPathAddArc(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat x, CGFloat y,
                  CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
void CGPathAddLines(const CGMutablePathRef& path, const CGAffineTransform* m,
                    const std::vector<CGPoint>& points);
void CGPathAddPath(const CGMutablePathRef& path, const CGAffineTransform* m, const CGPathRef& other);

// nil paths answer CGRectNull, YES for empty, and compare equal only to nil.
CGRect CGPathGetBoundingBox(const CGPathRef& path);
CGRect CGPathGetPathBoundingBox(const CGPathRef& path);
bool CGPathIsEmpty(const CGPathRef& path);
bool CGPathEqualToPath(const CGPathRef& a, const CGPathRef& b);
CGPoint CGPathGetCurrentPoint(const CGPathRef& path);
bool CGPathIsRect(const CGPathRef& path, CGRect* rect);
