/*
 * Returns progress unchanged; the converter falls back to this curve.
 */
#pragma once

#include "navigation/options/Interpolators/Interpolator.h"

class LinearInterpolator : public Interpolator {
public:
    double interpolate(double progress) const override { return progress; }
};
