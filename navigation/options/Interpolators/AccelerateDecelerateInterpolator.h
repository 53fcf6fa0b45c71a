#pragma once

#include "navigation/options/Interpolators/Interpolator.h"

// Two cubic halves: speeds up to the middle, then slows down into the end.
class AccelerateDecelerateInterpolator : public Interpolator {
public:
    double interpolate(double x) const override {
        if (x < 0.5)
            return 4 * x * x * x;
        double u = 2 * x - 2;
        return 1 + u * u * u / 2;
    }
};
