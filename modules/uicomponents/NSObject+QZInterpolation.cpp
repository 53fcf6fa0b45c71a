/*
 * Blends two values of the same kind for an animation, choosing the method by the type of the
 * starting value. Colours go to the colour interpolation, and boxed rectangles are unboxed,
 * blended field by field and boxed again.
 */
#include "modules/uicomponents/NSObject+QZInterpolation.h"

#include "navigation/options/Interpolators/UIColor+Interpolation.h"
#include "platform/foundation/NSException.h"
#include "platform/uikit/NSValue.h"

namespace {

// The target's type is checked before the progress, so a target of another kind gives nil even at
// progress 0. At either end the existing box is returned, which makes the final rectangle exactly
// the target, free of rounding.
id qzInterpolateRect(const std::shared_ptr<NSValue>& from, const id& to, double progress) {
    auto target = std::dynamic_pointer_cast<NSValue>(to);
    if (!target)
        return nullptr;
    if (progress <= 0)
        return from;
    if (progress >= 1)
        return target;
    CGRect a = from->CGRectValue(), b = target->CGRectValue();
    return NSValue::valueWithCGRect(CGRectMake(QZLinearInterpolate(a.origin.x, b.origin.x, progress),
                                               QZLinearInterpolate(a.origin.y, b.origin.y, progress),
                                               QZLinearInterpolate(a.size.width, b.size.width, progress),
                                               QZLinearInterpolate(a.size.height, b.size.height, progress)));
}

}  // namespace

namespace QZInterpolation {

id interpolateToValue(const id& from, const id& to, double progress) {
    if (!from)
        return nullptr;
    if (auto color = std::dynamic_pointer_cast<UIColor>(from))
        return Interpolation::interpolateToValue(color, to, progress);
    if (auto rect = std::dynamic_pointer_cast<NSValue>(from))
        return qzInterpolateRect(rect, to, progress);
    // Reached only by a non-nil value that is neither a colour nor a boxed value.
    NSException::raise(NSInvalidArgumentException, from->className() + " cannot be interpolated");
}

}  // namespace QZInterpolation
