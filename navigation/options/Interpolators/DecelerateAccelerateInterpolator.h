#pragma once

#include "navigation/options/Interpolators/Interpolator.h"

// Slows down into the middle, then speeds up into the end. The formula is ours: the
// accelerate-decelerate curve's two cubic halves turned round, which makes one cubic
// through the midpoint with a flat tangent there, 0.5 + 4(x − 0.5)³. It gives 0 at 0,
// 0.5 at 0.5 and 1 at 1, and its slope (3 at both ends) matches the other curve's
// turned round.
class DecelerateAccelerateInterpolator : public Interpolator {
public:
    double interpolate(double x) const override {
        double u = x - 0.5;
        return 0.5 + 4 * u * u * u;
    }
};
