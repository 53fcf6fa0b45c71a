#pragma once

#include "platform/foundation/NSObject.h"

// Values that the view animator can blend: colours (the colour interpolation, in Lab)
// and boxed rectangles (each of x, y, width and height with QZLinearInterpolate).
namespace QZInterpolation {

// `from` towards `to` at `progress`. Nil when `from` is nil or `to` is not of its kind; progress ≤ 0
// answers `from` itself and progress ≥ 1 `to` itself. Any other kind of `from` cannot be
// blended and raises NSInvalidArgumentException.
id interpolateToValue(const id& from, const id& to, double progress);

}  // namespace QZInterpolation
