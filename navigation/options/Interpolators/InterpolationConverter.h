#pragma once

#include <memory>

#include "navigation/options/Interpolators/Interpolator.h"
#include "platform/foundation/ScriptValue.h"

// Turns an "interpolation" map ({"type": "spring", "mass": 2, ...}) into a curve. It
// never fails: anything it cannot read gives the linear curve, so an options tree
// always holds a ready curve.
class InterpolationConverter {
public:
    // The entry point; `json` may be null (no "interpolation" key).
    static InterpolatorRef Interpolator(const ScriptValue* json);
    static InterpolatorRef interpolatorFromJson(const ScriptValue* json);
    static InterpolatorRef defaultInterpolator();
};
