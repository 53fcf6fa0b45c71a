#pragma once

#include <memory>

#include "navigation/options/Interpolators/Interpolator.h"
#include "platform/quartz/CATransform3D.h"
#include "platform/quartz/CGGeometry.h"

class UIColor;

// Blends the values of transitions by progress: a + e · (b − a) with e the curve's value
// at the progress, component by component for points, rectangles and transforms (a null
// curve is linear).
class CVXInterpolator {
public:
    static double fromFloat(double from, double to, double progress, const InterpolatorRef& interpolator);
    static CGPoint fromPoint(CGPoint from, CGPoint to, double progress, const InterpolatorRef& interpolator);
    static CGRect fromRect(const CGRect& from, const CGRect& to, double progress,
                           const InterpolatorRef& interpolator);
    static CATransform3D fromTransform(const CATransform3D& from, const CATransform3D& to, double progress,
                                       const InterpolatorRef& interpolator);
    // The system's colour blend (in Lab, with its own easing) at the raw progress; a nil
    // colour counts as clear.
    static std::shared_ptr<UIColor> fromColor(const std::shared_ptr<UIColor>& from,
                                              const std::shared_ptr<UIColor>& to, double progress);
};
