/*
 * Mirrors the accelerate curve by raising the remaining progress to a power and subtracting it
 * from 1.
 */
#pragma once

#include <cmath>

#include "navigation/options/Interpolators/Interpolator.h"

// 1 − (1 − x)^(2·factor): starts fast and slows down.
class DecelerateInterpolator : public Interpolator {
public:
    explicit DecelerateInterpolator(double factor) : factor_(factor) {}
    double factor() const { return factor_; }

    double interpolate(double progress) const override {
        if (factor_ == 1) {
            double rest = 1 - progress;
            return 1 - rest * rest;
        }
        // Factor 2 at progress 0.5 gives 1 − 0.5^4 = 0.9375.
        return 1.0f - std::pow(1.0f - static_cast<float>(progress), 2.0f * static_cast<float>(factor_));
    }

private:
    const double factor_;
};
