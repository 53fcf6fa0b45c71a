/*
 * Blends numbers, points, rectangles, transforms and colours between two ends. Everything but
 * colour comes down to fromFloat, which applies the curve, so each component of a value is eased
 * in the same way. fromColor takes no curve and hands the progress to the platform's colour
 * interpolation.
 */
#include "navigation/animations/CVXInterpolator.h"

#include "navigation/options/Interpolators/UIColor+Interpolation.h"
#include "platform/uikit/UIColor.h"

double CVXInterpolator::fromFloat(double from, double to, double progress,
                                  const InterpolatorRef& interpolator) {
    // The eased value isn't clamped: from 20 to 60, a curve value of 0.25 gives 30, and one of 1.1
    // overshoots to 64.
    double eased = interpolator ? interpolator->interpolate(progress) : progress;
    return from + eased * (to - from);
}

CGPoint CVXInterpolator::fromPoint(CGPoint from, CGPoint to, double progress,
                                   const InterpolatorRef& interpolator) {
    return {fromFloat(from.x, to.x, progress, interpolator), fromFloat(from.y, to.y, progress, interpolator)};
}

CGRect CVXInterpolator::fromRect(const CGRect& from, const CGRect& to, double progress,
                                 const InterpolatorRef& interpolator) {
    return {fromPoint(from.origin, to.origin, progress, interpolator),
            {fromFloat(from.size.width, to.size.width, progress, interpolator),
             fromFloat(from.size.height, to.size.height, progress, interpolator)}};
}

CATransform3D CVXInterpolator::fromTransform(const CATransform3D& from, const CATransform3D& to,
                                             double progress, const InterpolatorRef& interpolator) {
    // Pointers to members let one loop fill all sixteen entries. The entries are blended as plain
    // numbers, not as angles or scales: m11 going from 1 to 2 is 1.5 at an eased value of 0.5.
    CATransform3D blend;
    CGFloat CATransform3D::*const entries[] = {
        &CATransform3D::m11, &CATransform3D::m12, &CATransform3D::m13, &CATransform3D::m14,
        &CATransform3D::m21, &CATransform3D::m22, &CATransform3D::m23, &CATransform3D::m24,
        &CATransform3D::m31, &CATransform3D::m32, &CATransform3D::m33, &CATransform3D::m34,
        &CATransform3D::m41, &CATransform3D::m42, &CATransform3D::m43, &CATransform3D::m44};
    for (auto entry : entries) blend.*entry = fromFloat(from.*entry, to.*entry, progress, interpolator);
    return blend;
}

std::shared_ptr<UIColor> CVXInterpolator::fromColor(const std::shared_ptr<UIColor>& from,
                                                    const std::shared_ptr<UIColor>& to, double progress) {
    // Clear stands in for a missing colour, so the blend gets two real colours.
    auto start = from ? from : UIColor::clearColor();
    auto end = to ? to : UIColor::clearColor();
    return Interpolation::interpolateToValue(start, end, progress, QZInterpolationBehaviorUseDefault);
}
