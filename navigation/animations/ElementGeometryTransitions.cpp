/*
 * Blends two rectangles, points, colours, radii or matrices at a given progress, then writes the
 * result to the view or answers it as a transform. The end values are handed over at construction
 * and each frame is worked out from them and the progress, not from the frame before, so a skipped
 * frame leaves no error behind. RectTransition supplies the rectangle blend that PathTransition
 * turns into a clip.
 */
#include "navigation/animations/ElementGeometryTransitions.h"

#include "navigation/animations/AnimatedReactView.h"
#include "navigation/animations/CVXInterpolator.h"
#include "platform/quartz/CALayer.h"
#include "platform/quartz/CGPath.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIView.h"

BoundsTransition::BoundsTransition(std::shared_ptr<UIView> view, CGRect fromBounds, CGRect toBounds,
                                   double startDelay, double duration, InterpolatorRef interpolator)
    : ElementBaseTransition(std::move(view), startDelay, duration, std::move(interpolator)),
      fromBounds(fromBounds),
      toBounds(toBounds) {}

// Changing the bounds' size leaves the centre where it is, so this can share a view with a
// CenterTransition whichever of them runs first.
CATransform3D BoundsTransition::animateWithProgress(double progress) {
    if (view())
        view()->setBounds(CVXInterpolator::fromRect(fromBounds, toBounds, progress, interpolator()));
    return CATransform3DIdentity;
}

CenterTransition::CenterTransition(std::shared_ptr<UIView> view, CGPoint fromCenter, CGPoint toCenter,
                                   double startDelay, double duration, InterpolatorRef interpolator)
    : ElementBaseTransition(std::move(view), startDelay, duration, std::move(interpolator)),
      fromCenter(fromCenter),
      toCenter(toCenter) {}

CATransform3D CenterTransition::animateWithProgress(double progress) {
    if (view())
        view()->setCenter(CVXInterpolator::fromPoint(fromCenter, toCenter, progress, interpolator()));
    return CATransform3DIdentity;
}

ColorTransition::ColorTransition(std::shared_ptr<UIView> view, std::shared_ptr<UIColor> from,
                                 std::shared_ptr<UIColor> to, double startDelay, double duration,
                                 InterpolatorRef interpolator)
    : ElementBaseTransition(std::move(view), startDelay, duration, std::move(interpolator)),
      from_(std::move(from)),
      to_(std::move(to)) {}

CATransform3D ColorTransition::animateWithProgress(double progress) {
    if (view())
        view()->setBackgroundColor(CVXInterpolator::fromColor(from_, to_, progress));
    return CATransform3DIdentity;
}

RectTransition::RectTransition(std::shared_ptr<UIView> view, CGRect from, CGRect to, double startDelay,
                               double duration, InterpolatorRef interpolator)
    : ElementBaseTransition(std::move(view), startDelay, duration, std::move(interpolator)),
      from_(from),
      to_(to) {}

// Kept apart from the frame write so that a subclass can use the blended rectangle for something
// else.
CGRect RectTransition::rectAt(double progress) const {
    return CVXInterpolator::fromRect(from_, to_, progress, interpolator());
}

// UIKit defines a view's frame only while its transform is the identity, so this does not combine
// with a transform set on the same view.
CATransform3D RectTransition::animateWithProgress(double progress) {
    if (view())
        view()->setFrame(rectAt(progress));
    return CATransform3DIdentity;
}

PathTransition::PathTransition(std::shared_ptr<UIView> view, CGRect fromPath, CGRect toPath,
                               double fromCornerRadius, double toCornerRadius, double startDelay,
                               double duration, InterpolatorRef interpolator)
    : RectTransition(std::move(view), fromPath, toPath, startDelay, duration, std::move(interpolator)),
      fromCornerRadius(fromCornerRadius),
      toCornerRadius(toCornerRadius) {}

// Replaces the inherited frame write: the view stays where it is and only its visible part
// changes. The path is therefore in the view's own coordinates, not its superview's.
CATransform3D PathTransition::animateWithProgress(double progress) {
    if (!view())
        return CATransform3DIdentity;
    CGRect path = rectAt(progress);
    double radius = CVXInterpolator::fromFloat(fromCornerRadius, toCornerRadius, progress, interpolator());
    auto mask = CAShapeLayer::layer();
    // One radius serves as corner width and height, which keeps the corners circular.
    mask->setPath(CGPathCreateWithRoundedRect(path, radius, radius));
    view()->layer()->setMask(mask);
    return CATransform3DIdentity;
}

// initialPoint is a copy of its own: from can be changed from outside, and the translation is
// still measured from the point given here.
AnchorTransition::AnchorTransition(std::shared_ptr<UIView> view, CGPoint from, CGPoint to, double startDelay,
                                   double duration, InterpolatorRef interpolator)
    : ElementBaseTransition(std::move(view), startDelay, duration, std::move(interpolator)),
      from(from),
      to(to),
      initialPoint(from) {}

// With from at (10, 20), a blended point of (60, 20) answers a translation by (50, 0). The view is
// not consulted, so a nil view gives the same answer.
CATransform3D AnchorTransition::animateWithProgress(double progress) {
    CGPoint point = CVXInterpolator::fromPoint(from, to, progress, interpolator());
    return CATransform3DMakeTranslation(point.x - initialPoint.x, point.y - initialPoint.y, 0);
}

// The base receives empty rectangles because only its delay, duration and curve are used here.
TransformRectTransition::TransformRectTransition(std::shared_ptr<UIView> view,
                                                 const CATransform3D& fromTransform,
                                                 const CATransform3D& toTransform, double startDelay,
                                                 double duration, InterpolatorRef interpolator)
    : RectTransition(std::move(view), CGRectZero, CGRectZero, startDelay, duration, std::move(interpolator)),
      fromTransform(fromTransform),
      toTransform(toTransform) {}

// Blending entries is not the same as turning: between the identity and a half turn about z, the
// first entry goes from 1 to -1 and passes through 0, where the view has no width.
CATransform3D TransformRectTransition::animateWithProgress(double progress) {
    return CVXInterpolator::fromTransform(fromTransform, toTransform, progress, interpolator());
}
