/*
 * Eases by a power: a double-precision square for factor 1, a single-precision pow otherwise.
 */
#pragma once

#include <cmath>

#include "navigation/options/Interpolators/Interpolator.h"

// x^(2·factor): starts slowly and speeds up.
class AccelerateInterpolator : public Interpolator {
public:
    explicit AccelerateInterpolator(double factor) : factor_(factor) {}
    double factor() const { return factor_; }

    double interpolate(double progress) const override {
        if (factor_ == 1)
            return progress * progress;
        // Factor 2 at progress 0.5 gives 0.5^4 = 0.0625.
        return std::pow(static_cast<float>(progress), 2.0f * static_cast<float>(factor_));
    }

private:
    const double factor_;
};
