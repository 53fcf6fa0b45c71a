#include "navigation/options/Interpolators/InterpolationConverter.h"

#include <cmath>
#include <string>
#include <string_view>

#include "navigation/options/Interpolators/AccelerateDecelerateInterpolator.h"
#include "navigation/options/Interpolators/AccelerateInterpolator.h"
#include "navigation/options/Interpolators/DecelerateAccelerateInterpolator.h"
#include "navigation/options/Interpolators/DecelerateInterpolator.h"
#include "navigation/options/Interpolators/FastOutSlowIn.h"
#include "navigation/options/Interpolators/LinearInterpolator.h"
#include "navigation/options/Interpolators/OvershootInterpolator.h"
#include "navigation/options/Interpolators/SpringInterpolator.h"
#include "navigation/options/Parsers.h"
#include "navigation/options/Uncounted.h"
#include "platform/foundation/NSLog.h"

namespace {

// A curve parameter: read with the number parser (which logs an entry that is not a
// number and leaves it absent), the default where absent, and taken in single precision.
double parameter(const ScriptValue& map, std::string_view key, double defaultValue) {
    return static_cast<float>(NumberParser::parse(map, key)->withDefault(defaultValue));
}

// A parameter that must lie in a range: outside it (a zero mass divides by zero, a
// negative stiffness takes the root of a negative number, a negative factor raises 0 to
// a negative power) every frame of the animation would be inf or NaN, so the default is
// used instead. Infinite values count as out of range.
double checkedParameter(const ScriptValue& map, std::string_view key, double defaultValue,
                        bool (*valid)(double)) {
    double value = parameter(map, key, defaultValue);
    if (std::isfinite(value) && valid(value))
        return value;
    NSLog("Options: interpolation \"%.*s\" %g is out of range; %g is used", static_cast<int>(key.size()),
          key.data(), value, defaultValue);
    return defaultValue;
}

bool positive(double value) {
    return value > 0;
}
bool notNegative(double value) {
    return value >= 0;
}
bool anyFinite(double) {
    return true;
}

InterpolatorRef makeSpring(const ScriptValue& map) {
    double mass = checkedParameter(map, "mass", 3, positive);
    double damping = checkedParameter(map, "damping", 500, notNegative);
    double stiffness = checkedParameter(map, "stiffness", 200, notNegative);
    bool allowsOverdamping = BoolParser::parse(map, "allowsOverdamping")->withDefault(false);
    double velocity = checkedParameter(map, "initialVelocity", 0, anyFinite);
    auto spring = std::make_shared<SpringInterpolator>(mass, damping, stiffness, allowsOverdamping, velocity);
    // Parameters each in range can still put the spring's frequencies beyond single
    // precision (a stiffness far above the mass); the curve is then NaN at every
    // progress, which shows at 1. The default spring keeps the animation sane.
    if (!std::isfinite(spring->interpolate(1))) {
        NSLog(
            "Options: interpolation spring (mass %g, damping %g, stiffness %g) cannot be evaluated; "
            "the default spring is used",
            mass, damping, stiffness);
        spring = std::make_shared<SpringInterpolator>(3, 500, 200, allowsOverdamping, velocity);
    }
    return spring;
}

}  // namespace

InterpolatorRef InterpolationConverter::Interpolator(const ScriptValue* json) {
    return interpolatorFromJson(json);
}

InterpolatorRef InterpolationConverter::interpolatorFromJson(const ScriptValue* json) {
    if (!json || !json->is_object())
        return defaultInterpolator();
    const ScriptValue* type = script::valueForKey(*json, "type");
    if (!type || !type->is_string()) {
        if (type && !type->is_null())
            options_parse::logWrongType("type", "a string", *type);
        return defaultInterpolator();
    }
    const auto& name = type->get_ref<const std::string&>();
    // An unknown name is not an error: the curve falls back to linear quietly.
    if (name == "linear")
        return defaultInterpolator();
    if (name == "accelerate")
        return std::make_shared<AccelerateInterpolator>(checkedParameter(*json, "factor", 1, positive));
    if (name == "decelerate")
        return std::make_shared<DecelerateInterpolator>(checkedParameter(*json, "factor", 1, positive));
    if (name == "accelerateDecelerate")
        return std::make_shared<AccelerateDecelerateInterpolator>();
    if (name == "decelerateAccelerate")
        return std::make_shared<DecelerateAccelerateInterpolator>();
    if (name == "overshoot")
        return std::make_shared<OvershootInterpolator>(checkedParameter(*json, "tension", 1, anyFinite));
    if (name == "fastOutSlowIn")
        return std::make_shared<FastOutSlowIn>();
    if (name == "spring")
        return makeSpring(*json);
    return defaultInterpolator();
}

InterpolatorRef InterpolationConverter::defaultInterpolator() {
    // Curves never change, so every tree shares the one linear curve.
    static const InterpolatorRef linear =
        uncounted<const ::Interpolator>(std::make_shared<LinearInterpolator>());
    return linear;
}
