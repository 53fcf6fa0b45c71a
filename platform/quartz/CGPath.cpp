/*
 * Records paths as a flat list of elements, then measures, tests and compares them. Rectangles,
 * rounded rectangles, ellipses, arcs and copied paths are all broken down into moves, lines,
 * curves and closes, and those calls append an element and then update the current point. Points
 * are mapped through the matrix before they are stored, so later measuring needs no matrix and one
 * path can mix several. Lines, curves and closes are dropped until a move has set a current point,
 * so a non-empty path begins with a move. The free functions at the end turn a null matrix into
 * the identity and handle nil paths before calling the methods.
 */
#include "platform/quartz/CGPath.h"

namespace {

// Control-point distance of a cubic that follows a quarter circle of radius 1.
constexpr CGFloat kQuarterCircle = 0.5522847498307936;

CGPoint map(CGPoint p, const CGAffineTransform& m) {
    return CGPointApplyAffineTransform(p, m);
}

// The result is a reference to the caller's matrix or to the shared identity, so it must be used
// while that matrix lives. The wrappers below pass it straight into one call.
const CGAffineTransform& orIdentity(const CGAffineTransform* m) {
    return m ? *m : CGAffineTransformIdentity;
}

// Grows a box around points. The sides start inverted (minimum at +infinity, maximum at
// -infinity), so the first point sets all four.
struct Extent {
    CGFloat minX = std::numeric_limits<CGFloat>::infinity(), minY = minX;
    CGFloat maxX = -minX, maxY = -minX;
    bool empty = true;
    void add(CGPoint p) {
        empty = false;
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // Without the flag an untouched extent would give infinite negative sizes. A single point
    // gives a zero-sized rectangle at that point, not CGRectNull.
    CGRect rect() const { return empty ? CGRectNull : CGRectMake(minX, minY, maxX - minX, maxY - minY); }
};

CGFloat cubicAt(CGFloat a, CGFloat b, CGFloat c, CGFloat d, CGFloat t) {
    CGFloat u = 1 - t;
    return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
}

// Parameters in (0, 1) where one coordinate of a cubic has a turning point.
void cubicExtrema(CGFloat a, CGFloat b, CGFloat c, CGFloat d, std::vector<CGFloat>& out) {
    // Derivative / 3 = A t² + B t + C.
    CGFloat A = -a + 3 * b - 3 * c + d;
    // With A and C these are the power-basis coefficients of the derivative, with the common
    // factor 3 divided out because it does not move the roots.
    CGFloat B = 2 * (a - 2 * b + c);
    CGFloat C = b - a;
    auto keep = [&](CGFloat t) {
        // The ends are left out because the caller adds the end points itself.
        if (t > 0 && t < 1)
            out.push_back(t);
    };
    // When A vanishes the derivative is linear, and the quadratic formula would divide by zero.
    // For 0, 1, 1, 0: A = 0, B = -2, C = 1, so t = 0.5, where the coordinate peaks at 0.75. If B
    // vanishes too, the coordinate has no isolated turning point.
    if (std::abs(A) < 1e-12) {
        if (std::abs(B) > 1e-12)
            keep(-C / B);
        return;
    }
    // A negative discriminant means the coordinate runs one way throughout. At zero the same t is
    // kept twice, which does no harm when growing a box.
    CGFloat disc = B * B - 4 * A * C;
    if (disc < 0)
        return;
    CGFloat root = std::sqrt(disc);
    keep((-B + root) / (2 * A));
    keep((-B - root) / (2 * A));
}

}  // namespace

// Takes at most three points, the size of the element's array. Slots not filled keep their zero
// default, so comparing elements slot by slot gives the same answer for equal elements.
void CGPath::append(CGPathElementType type, std::initializer_list<CGPoint> points) {
    CGPathElement element;
    element.type = type;
    size_t i = 0;
    for (CGPoint p : points) element.points[i++] = p;
    elements_.push_back(element);
}

void CGPath::moveTo(CGPoint p, const CGAffineTransform& m) {
    CGPoint q = map(p, m);
    append(kCGPathElementMoveToPoint, {q});
    // The start is remembered already mapped, so closeSubpath can return to it without knowing the
    // matrix used here.
    current_ = subpathStart_ = q;
}

void CGPath::addLineTo(CGPoint p, const CGAffineTransform& m) {
    if (!current_)
        return;
    CGPoint q = map(p, m);
    append(kCGPathElementAddLineToPoint, {q});
    current_ = q;
}

void CGPath::addQuadCurveTo(CGPoint control, CGPoint end, const CGAffineTransform& m) {
    if (!current_)
        return;
    CGPoint e = map(end, m);
    append(kCGPathElementAddQuadCurveToPoint, {map(control, m), e});
    current_ = e;
}

void CGPath::addCurveTo(CGPoint control1, CGPoint control2, CGPoint end, const CGAffineTransform& m) {
    if (!current_)
        return;
    CGPoint e = map(end, m);
    append(kCGPathElementAddCurveToPoint, {map(control1, m), map(control2, m), e});
    current_ = e;
}

void CGPath::closeSubpath() {
    if (!current_)
        return;
    append(kCGPathElementCloseSubpath, {});
    // The current point goes back to the start instead of being cleared, so a line added next
    // continues from there without a new move. Only moveTo gives a path its first current point,
    // and it sets the start too, so the start is known here.
    current_ = subpathStart_;
}

void CGPath::addRect(const CGRect& rect, const CGAffineTransform& m) {
    if (CGRectIsNull(rect))
        return;
    // Standardizing turns negative sizes into positive ones: x = 10 with width -4 becomes x from 6
    // to 10. The result is five elements, the form isRect looks for.
    CGRect r = CGRectStandardize(rect);
    moveTo({CGRectGetMinX(r), CGRectGetMinY(r)}, m);
    addLineTo({CGRectGetMaxX(r), CGRectGetMinY(r)}, m);
    addLineTo({CGRectGetMaxX(r), CGRectGetMaxY(r)}, m);
    addLineTo({CGRectGetMinX(r), CGRectGetMaxY(r)}, m);
    closeSubpath();
}

void CGPath::addRoundedRect(const CGRect& rect, CGFloat cornerWidth, CGFloat cornerHeight,
                            const CGAffineTransform& m) {
    if (CGRectIsNull(rect))
        return;
    CGRect r = CGRectStandardize(rect);
    // Standardized sides are not negative, so the clamp's upper bound is never below its lower
    // one. A 100 by 20 rectangle with corners of 30 by 30 gets rx = 30 and ry = 10, and its
    // vertical sides shrink to zero length.
    CGFloat rx = std::clamp(cornerWidth, CGFloat(0), r.size.width / 2);
    CGFloat ry = std::clamp(cornerHeight, CGFloat(0), r.size.height / 2);
    // If either radius is zero the corners are square, and the plain form keeps the path
    // recognisable to isRect.
    if (rx == 0 || ry == 0)
        return addRect(r, m);
    CGFloat x0 = CGRectGetMinX(r), y0 = CGRectGetMinY(r), x1 = CGRectGetMaxX(r), y1 = CGRectGetMaxY(r);
    CGFloat kx = rx * kQuarterCircle, ky = ry * kQuarterCircle;
    // Starts just past the corner at (x0, y0) and alternates sides and corners. The last curve
    // ends on this same point, so the close adds no visible edge.
    moveTo({x0 + rx, y0}, m);
    addLineTo({x1 - rx, y0}, m);
    addCurveTo({x1 - rx + kx, y0}, {x1, y0 + ry - ky}, {x1, y0 + ry}, m);
    addLineTo({x1, y1 - ry}, m);
    addCurveTo({x1, y1 - ry + ky}, {x1 - rx + kx, y1}, {x1 - rx, y1}, m);
    addLineTo({x0 + rx, y1}, m);
    addCurveTo({x0 + rx - kx, y1}, {x0, y1 - ry + ky}, {x0, y1 - ry}, m);
    addLineTo({x0, y0 + ry}, m);
    addCurveTo({x0, y0 + ry - ky}, {x0 + rx - kx, y0}, {x0 + rx, y0}, m);
    closeSubpath();
}

void CGPath::addEllipseInRect(const CGRect& rect, const CGAffineTransform& m) {
    if (CGRectIsNull(rect))
        return;
    CGRect r = CGRectStandardize(rect);
    CGFloat cx = CGRectGetMidX(r), cy = CGRectGetMidY(r), rx = r.size.width / 2, ry = r.size.height / 2;
    CGFloat kx = rx * kQuarterCircle, ky = ry * kQuarterCircle;
    // Starts at the largest x and makes four quarter curves with the angle growing, ending where
    // it began.
    moveTo({cx + rx, cy}, m);
    addCurveTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry}, m);
    addCurveTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy}, m);
    addCurveTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry}, m);
    addCurveTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy}, m);
    closeSubpath();
}

void CGPath::addArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise,
                    const CGAffineTransform& m) {
    // An infinite angle would turn the sweep into NaN, and converting that to the int segment
    // count is undefined. The path is left as it was.
    if (!std::isfinite(radius) || !std::isfinite(startAngle) || !std::isfinite(endAngle))
        return;
    radius = std::abs(radius);
    CGFloat sweep = endAngle - startAngle;
    const CGFloat full = 2 * M_PI;
    // A sweep of a full turn or more draws the whole circle once.
    if (!clockwise) {
        if (sweep >= full)
            sweep = full;
        else {
            // fmod keeps the sign of the sweep, so a negative remainder is moved up by one turn.
            // From 0 to -π/2 the sweep becomes 3π/2, the long way round with growing angles.
            sweep = std::fmod(sweep, full);
            if (sweep < 0)
                sweep += full;
        }
    } else {
        if (sweep <= -full)
            sweep = -full;
        else {
            // The mirror case: from 0 to π/2 the sweep becomes -3π/2.
            sweep = std::fmod(sweep, full);
            if (sweep > 0)
                sweep -= full;
        }
    }
    auto at = [&](CGFloat angle) {
        return CGPoint{center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
    };
    CGPoint start = at(startAngle);
    if (current_)
        addLineTo(start, m);
    else
        moveTo(start, m);
    // One cubic covers at most a quarter turn, which keeps the error small: 3π/2 gives 3 segments
    // and π/3 gives 1. The small subtraction stops rounding from adding a fifth segment to a full
    // circle. At least one segment keeps the division below defined.
    int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (M_PI / 2) - 1e-9)));
    CGFloat step = sweep / segments;
    // Tangent length for one segment; for a quarter turn it equals kQuarterCircle times the
    // radius. It takes the sign of the step, so the same control-point formulas serve both
    // directions.
    CGFloat k = 4.0 / 3.0 * std::tan(step / 4) * radius;
    CGFloat angle = startAngle;
    // A zero sweep leaves just the joining line or move.
    if (sweep == 0)
        return;
    for (int i = 0; i < segments; ++i) {
        CGFloat next = angle + step;
        CGPoint p0 = at(angle), p3 = at(next);
        // The circle's tangent at an angle is (-sin, cos). The first control point goes forward
        // along it from p0, the second goes backward from p3.
        CGPoint c1{p0.x - k * std::sin(angle), p0.y + k * std::cos(angle)};
        CGPoint c2{p3.x + k * std::sin(next), p3.y - k * std::cos(next)};
        addCurveTo(c1, c2, p3, m);
        angle = next;
    }
}

// The first point opens a new subpath even when a current point exists. An empty list changes
// nothing.
void CGPath::addLines(const std::vector<CGPoint>& points, const CGAffineTransform& m) {
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            moveTo(points[i], m);
        else
            addLineTo(points[i], m);
    }
}

void CGPath::addPath(const CGPath& other, const CGAffineTransform& m) {
    // Copy first: `other` may be this path.
    std::vector<CGPathElement> source = other.elements_;
    // Replaying through the building methods, rather than appending the elements, maps the points
    // and keeps the current point and subpath start in step.
    for (const CGPathElement& e : source) {
        switch (e.type) {
            case kCGPathElementMoveToPoint:
                moveTo(e.points[0], m);
                break;
            case kCGPathElementAddLineToPoint:
                addLineTo(e.points[0], m);
                break;
            case kCGPathElementAddQuadCurveToPoint:
                addQuadCurveTo(e.points[0], e.points[1], m);
                break;
            case kCGPathElementAddCurveToPoint:
                addCurveTo(e.points[0], e.points[1], e.points[2], m);
                break;
            case kCGPathElementCloseSubpath:
                closeSubpath();
                break;
        }
    }
}

CGRect CGPath::boundingBox() const {
    Extent extent;
    for (const CGPathElement& e : elements_) {
        switch (e.type) {
            case kCGPathElementMoveToPoint:
            case kCGPathElementAddLineToPoint:
                extent.add(e.points[0]);
                break;
            case kCGPathElementAddQuadCurveToPoint:
                // The third slot is skipped because it still holds the zero point and would drag
                // the box to the origin.
                extent.add(e.points[0]);
                extent.add(e.points[1]);
                break;
            case kCGPathElementAddCurveToPoint:
                for (const CGPoint& p : e.points) extent.add(p);
                break;
            case kCGPathElementCloseSubpath:
                break;
        }
    }
    return extent.rect();
}

// Adds end points and turning points instead of control points. For a cubic from (0,0) through
// (0,1) and (1,1) to (1,0) the height is 0.75, where boundingBox answers 1.
CGRect CGPath::pathBoundingBox() const {
    Extent extent;
    CGPoint last{};
    for (const CGPathElement& e : elements_) {
        switch (e.type) {
            case kCGPathElementMoveToPoint:
            case kCGPathElementAddLineToPoint:
                last = e.points[0];
                extent.add(last);
                break;
            case kCGPathElementAddQuadCurveToPoint:
            case kCGPathElementAddCurveToPoint: {
                CGPoint p0 = last, p1, p2, p3;
                if (e.type == kCGPathElementAddQuadCurveToPoint) {
                    // The same curve as a cubic.
                    p3 = e.points[1];
                    // Each inner control point lies two thirds of the way from an end to the
                    // quadratic's control point. Coordinates 0, 3, 0 become 0, 2, 2, 0, and both
                    // forms peak at 1.5. A is then zero up to rounding, so cubicExtrema takes its
                    // linear branch.
                    p1 = {p0.x + 2.0 / 3.0 * (e.points[0].x - p0.x),
                          p0.y + 2.0 / 3.0 * (e.points[0].y - p0.y)};
                    p2 = {p3.x + 2.0 / 3.0 * (e.points[0].x - p3.x),
                          p3.y + 2.0 / 3.0 * (e.points[0].y - p3.y)};
                } else {
                    p1 = e.points[0];
                    p2 = e.points[1];
                    p3 = e.points[2];
                }
                extent.add(p3);
                std::vector<CGFloat> ts;
                // Turning points of x and y share one list. Each yields a point on the curve, so
                // evaluating both coordinates cannot make the box too large.
                cubicExtrema(p0.x, p1.x, p2.x, p3.x, ts);
                cubicExtrema(p0.y, p1.y, p2.y, p3.y, ts);
                for (CGFloat t : ts)
                    extent.add({cubicAt(p0.x, p1.x, p2.x, p3.x, t), cubicAt(p0.y, p1.y, p2.y, p3.y, t)});
                last = p3;
                break;
            }
            case kCGPathElementCloseSubpath:
                break;
        }
    }
    return extent.rect();
}

// Coordinates are compared exactly, so a rounding difference answers NO. A rectangle drawn with a
// fourth line before its close has six elements and also answers NO.
bool CGPath::isRect(CGRect* rect) const {
    if (elements_.size() != 5 || elements_[0].type != kCGPathElementMoveToPoint ||
        elements_[4].type != kCGPathElementCloseSubpath)
        return false;
    for (int i = 1; i < 4; ++i)
        if (elements_[i].type != kCGPathElementAddLineToPoint)
            return false;
    CGPoint p[4];
    for (int i = 0; i < 4; ++i) p[i] = elements_[i].points[0];
    // The first side may run along either axis. addRect records a horizontal one first, and a
    // quarter-turn matrix makes it vertical.
    bool horizontalFirst = p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
    bool verticalFirst = p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y;
    if (!horizontalFirst && !verticalFirst)
        return false;
    // The output is written only on success.
    if (rect)
        *rect = pathBoundingBox();
    return true;
}

CGMutablePathRef CGPathCreateMutable() {
    return std::make_shared<CGPath>();
}

// Makes a separate object, so later edits through a mutable reference to the source do not show in
// the copy.
CGPathRef CGPathCreateCopy(const CGPathRef& path) {
    return path ? std::make_shared<CGPath>(*path) : nullptr;
}

CGMutablePathRef CGPathCreateMutableCopy(const CGPathRef& path) {
    return path ? std::make_shared<CGPath>(*path) : nullptr;
}

// A null rectangle gives an empty path, not nil.
CGPathRef CGPathCreateWithRect(const CGRect& rect, const CGAffineTransform* m) {
    auto path = std::make_shared<CGPath>();
    path->addRect(rect, orIdentity(m));
    return path;
}

CGPathRef CGPathCreateWithRoundedRect(const CGRect& rect, CGFloat cornerWidth, CGFloat cornerHeight,
                                      const CGAffineTransform* m) {
    auto path = std::make_shared<CGPath>();
    path->addRoundedRect(rect, cornerWidth, cornerHeight, orIdentity(m));
    return path;
}

CGPathRef CGPathCreateWithEllipseInRect(const CGRect& rect, const CGAffineTransform* m) {
    auto path = std::make_shared<CGPath>();
    path->addEllipseInRect(rect, orIdentity(m));
    return path;
}

// Here and in the building wrappers below, a nil path makes the call do nothing.
void CGPathMoveToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat x, CGFloat y) {
    if (path)
        path->moveTo({x, y}, orIdentity(m));
}

void CGPathAddLineToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat x, CGFloat y) {
    if (path)
        path->addLineTo({x, y}, orIdentity(m));
}

void CGPathAddQuadCurveToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat cpx,
                               CGFloat cpy, CGFloat x, CGFloat y) {
    if (path)
        path->addQuadCurveTo({cpx, cpy}, {x, y}, orIdentity(m));
}

void CGPathAddCurveToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat cp1x,
                           CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y) {
    if (path)
        path->addCurveTo({cp1x, cp1y}, {cp2x, cp2y}, {x, y}, orIdentity(m));
}

void CGPathCloseSubpath(const CGMutablePathRef& path) {
    if (path)
        path->closeSubpath();
}

void CGPathAddRect(const CGMutablePathRef& path, const CGAffineTransform* m, const CGRect& rect) {
    if (path)
        path->addRect(rect, orIdentity(m));
}

void CGPathAddRoundedRect(const CGMutablePathRef& path, const CGAffineTransform* m, const CGRect& rect,
                          CGFloat cornerWidth, CGFloat cornerHeight) {
    if (path)
        path->addRoundedRect(rect, cornerWidth, cornerHeight, orIdentity(m));
}

void CGPathAddEllipseInRect(const CGMutablePathRef& path, const CGAffineTransform* m, const CGRect& rect) {
    if (path)
        path->addEllipseInRect(rect, orIdentity(m));
}

void CGPathAddArc(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat x, CGFloat y,
                  CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise) {
    if (path)
        path->addArc({x, y}, radius, startAngle, endAngle, clockwise, orIdentity(m));
}

void CGPathAddLines(const CGMutablePathRef& path, const CGAffineTransform* m,
                    const std::vector<CGPoint>& points) {
    if (path)
        path->addLines(points, orIdentity(m));
}

void CGPathAddPath(const CGMutablePathRef& path, const CGAffineTransform* m, const CGPathRef& other) {
    if (path && other)
        path->addPath(*other, orIdentity(m));
}

CGRect CGPathGetBoundingBox(const CGPathRef& path) {
    return path ? path->boundingBox() : CGRectNull;
}
CGRect CGPathGetPathBoundingBox(const CGPathRef& path) {
    return path ? path->pathBoundingBox() : CGRectNull;
}
bool CGPathIsEmpty(const CGPathRef& path) {
    return !path || path->isEmpty();
}

// Nil and an empty path are unequal, though CGPathIsEmpty answers YES for both.
bool CGPathEqualToPath(const CGPathRef& a, const CGPathRef& b) {
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}

// The zero point also stands for a nil or empty path, so it does not prove that the path is at the
// origin.
CGPoint CGPathGetCurrentPoint(const CGPathRef& path) {
    if (!path)
        return CGPointZero;
    return path->currentPoint().value_or(CGPointZero);
}

bool CGPathIsRect(const CGPathRef& path, CGRect* rect) {
    return path && path->isRect(rect);
}
