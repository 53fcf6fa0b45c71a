/*
 * Measures a pair of elements once and keeps the numbers as plain values, so moving the views
 * later doesn't change them. The constructor calls the static helpers for both elements; those for
 * frame, bounds and centre convert through the superview, and without one they use the view's own
 * values. Results of these conversions pass through viewLocationFinite.
 */
#include "navigation/animations/CVXViewLocation.h"

#include <algorithm>
#include <cmath>

#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIView.h"

namespace {

// Infinite or NaN values (a null intersection, a division by a zero size somewhere up the
// tree) become zero, so that no frame built from them is unusable.
double viewLocationFinite(double value) {
    return std::isfinite(value) ? value : 0;
}

CGRect viewLocationFinite(const CGRect& rect) {
    return CGRectMake(viewLocationFinite(rect.origin.x), viewLocationFinite(rect.origin.y),
                      viewLocationFinite(rect.size.width), viewLocationFinite(rect.size.height));
}

// The view's own radius wins, clipping or not; only a radius of 0 makes the search go up to the
// superviews.
double viewLocationCornerRadius(const UIView& view) {
    double radius = view.layer()->cornerRadius();
    return radius != 0 ? radius : CVXViewLocation::getClippedCornerRadius(view);
}

}  // namespace

// Both elements must be non-null, as they are dereferenced at once.
CVXViewLocation::CVXViewLocation(const std::shared_ptr<UIView>& fromElement,
                                 const std::shared_ptr<UIView>& toElement) {
    const UIView& from = *fromElement;
    const UIView& to = *toElement;
    fromAngle = getViewAngle(from);
    toAngle = getViewAngle(to);
    fromCornerRadius = viewLocationCornerRadius(from);
    toCornerRadius = viewLocationCornerRadius(to);
    // Without a superview the index stays 0.
    if (auto superview = from.superview()) {
        const auto& siblings = superview->subviews();
        index =
            static_cast<size_t>(std::find(siblings.begin(), siblings.end(), fromElement) - siblings.begin());
    }
    fromCenter = convertViewCenter(from);
    toCenter = convertViewCenter(to);
    fromFrame = convertViewFrame(from);
    toFrame = convertViewFrame(to);
    fromBounds = convertViewBounds(from);
    toBounds = convertViewBounds(to);
    fromPath = resolveViewPath(from, from.superview());
    toPath = resolveViewPath(to, to.superview());
    fromTransform = getTransform(from);
    toTransform = getTransform(to);
}

CGRect CVXViewLocation::convertViewFrame(const UIView& view) {
    auto superview = view.superview();
    // A null target view means window coordinates.
    return viewLocationFinite(superview ? superview->convertRectToView(view.frame(), nullptr) : view.frame());
}

CGRect CVXViewLocation::convertViewBounds(const UIView& view) {
    auto superview = view.superview();
    // Only the size of the converted rectangle is kept. Under a superview scaled by 2, bounds of
    // 50 by 30 become 100 by 60.
    CGRect converted = superview ? superview->convertRectToView(view.bounds(), nullptr) : view.bounds();
    return viewLocationFinite(CGRectMake(0, 0, converted.size.width, converted.size.height));
}

CGPoint CVXViewLocation::convertViewCenter(const UIView& view) {
    auto superview = view.superview();
    CGPoint center = superview ? superview->convertPointToView(view.center(), nullptr) : view.center();
    return CGPointMake(viewLocationFinite(center.x), viewLocationFinite(center.y));
}

CATransform3D CVXViewLocation::getTransform(const UIView& view) {
    return view.layer()->transform();
}

double CVXViewLocation::getViewAngle(const UIView& view) {
    CGAffineTransform t = view.transform();
    // For a rotation, a is the cosine and b the sine: a quarter turn has a = 0 and b = 1, which
    // gives about 1.57 radians.
    return std::atan2(static_cast<float>(t.b), static_cast<float>(t.a));
}

double CVXViewLocation::getClippedCornerRadius(const UIView& view) {
    auto superview = view.superview();
    if (!superview)
        return 0;
    if (view.layer()->cornerRadius() > 0 && view.clipsToBounds())
        return view.layer()->cornerRadius();
    // Climbs one level only while the frame matches the superview's bounds exactly. A view with
    // radius 0 that fills a clipping superview of radius 12 gets 12, provided that superview has a
    // superview itself; at the top of the tree the answer is 0.
    if (CGRectEqualToRect(view.frame(), superview->bounds()))
        return getClippedCornerRadius(*superview);
    return 0;
}

// Takes the clipped rectangle only if the superview clips and the visible part differs from the
// frame; otherwise the plain bounds. For a superview of 100 by 100 placed at its own superview's
// origin, an element of 200 by 50 at (0, 0) gives a visible part, and a result, of 100 by 50.
CGRect CVXViewLocation::resolveViewPath(const UIView& view, const std::shared_ptr<UIView>& superview) {
    if (!superview)
        return view.bounds();
    CGRect r = superview->convertRectToView(view.bounds(), superview->superview());
    CGRect visible = CGRectIntersection(superview->bounds(), r);
    // Disjoint rectangles intersect in the null rectangle: nothing of the element shows.
    if (CGRectIsNull(visible))
        visible = CGRectZero;
    if (!CGRectEqualToRect(visible, view.frame()) && superview->clipsToBounds())
        return viewLocationFinite(CGRectMake(-r.origin.x, -r.origin.y, visible.size.width + visible.origin.x,
                                             visible.size.height + visible.origin.y));
    return view.bounds();
}
