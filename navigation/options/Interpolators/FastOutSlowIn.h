#pragma once

#include <array>

#include "navigation/options/Interpolators/Interpolator.h"

// The material "standard" curve: a cubic Bézier from (0, 0) to (1, 1) with control
// points (0.4, 0) and (0.2, 1), read from a table of 201 samples and interpolated
// linearly between them. Progress is clamped to [0, 1].
class FastOutSlowIn : public Interpolator {
public:
    static constexpr int kSampleCount = 201;
    // y of the curve at x = i/200, rounded to four decimals, in single precision.
    static const std::array<float, kSampleCount>& values();

    double interpolate(double progress) const override;
};
