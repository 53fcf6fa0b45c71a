#pragma once

#include "navigation/options/Interpolators/Interpolator.h"

// Runs past the end and settles back on it; a larger tension overshoots further.
class OvershootInterpolator : public Interpolator {
public:
    explicit OvershootInterpolator(double tension) : tension_(tension) {}
    double tension() const { return tension_; }

    double interpolate(double x) const override {
        double u = x - 1;
        return u * u * ((tension_ + 1) * u + tension_) + 1;
    }

private:
    const double tension_;
};
