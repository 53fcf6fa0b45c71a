/*
 * Tests the animation curves and the converter that builds them from a JSON map. The converter
 * tests come first: which curve a type name selects, which defaults its parameters take, and what
 * is logged when an entry is refused. The curve tests then compare values with known results and
 * check shape, finiteness and clamping. The fast-out-slow-in table is checked against an
 * independently solved Bézier curve, and the last test covers how long a spring takes to settle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "navigation/options/Interpolators/AccelerateDecelerateInterpolator.h"
#include "navigation/options/Interpolators/AccelerateInterpolator.h"
#include "navigation/options/Interpolators/DecelerateAccelerateInterpolator.h"
#include "navigation/options/Interpolators/DecelerateInterpolator.h"
#include "navigation/options/Interpolators/FastOutSlowIn.h"
#include "navigation/options/Interpolators/InterpolationConverter.h"
#include "navigation/options/Interpolators/LinearInterpolator.h"
#include "navigation/options/Interpolators/OvershootInterpolator.h"
#include "navigation/options/Interpolators/SpringInterpolator.h"
#include "platform/foundation/NSLog.h"

namespace {

InterpolatorRef convert(const ScriptValue& json) {
    return InterpolationConverter::Interpolator(&json);
}

// The dynamic cast is the type check: a curve of another class turns into null, and the failure
// prints the JSON that produced it.
template <class T>
std::shared_ptr<const T> convertTo(const ScriptValue& json) {
    auto curve = std::dynamic_pointer_cast<const T>(convert(json));
    EXPECT_NE(curve, nullptr) << json.dump();
    return curve;
}

double at(const ScriptValue& json, double progress) {
    return convert(json)->interpolate(progress);
}

}  // namespace

// Whatever the input, the caller gets a usable curve and not null. Names are case-sensitive, so
// "Spring" is unknown, and a spring wrapped in an array is not read either.
TEST(InterpolationConverterTest, AnythingUnreadableIsLinear) {
    NSLogCapture log;
    EXPECT_NE(
        std::dynamic_pointer_cast<const LinearInterpolator>(InterpolationConverter::Interpolator(nullptr)),
        nullptr);
    const ScriptValue inputs[] = {nullptr,
                                  "spring",
                                  3,
                                  ScriptValue::array({{{"type", "spring"}}}),
                                  ScriptValue::object(),
                                  {{"type", "Spring"}},
                                  {{"type", "bounce"}},
                                  {{"type", nullptr}},
                                  {{"type", 4}},
                                  {{"type", "linear"}, {"factor", 3}}};
    for (const auto& input : inputs)
        EXPECT_NE(std::dynamic_pointer_cast<const LinearInterpolator>(convert(input)), nullptr)
            << input.dump();
    // Ten inputs were converted under one capture, and the type 4 is the one that logs. A null
    // type, an unknown name and a surplus factor on a linear curve all pass silently.
    EXPECT_EQ(log.lines().size(), 1u)
        << "only the non-string type is an error; unknown names fall back quietly";
}

// Parameters go through a float before being handed out as doubles. 0.1 therefore comes back as
// the double value of 0.1f, which is not equal to 0.1, while whole numbers such as 12 and 180
// survive unchanged and can be compared directly.
TEST(InterpolationConverterTest, ParametersTakeDefaultsAndSinglePrecision) {
    EXPECT_EQ(convertTo<AccelerateInterpolator>({{"type", "accelerate"}})->factor(), 1);
    EXPECT_EQ(convertTo<DecelerateInterpolator>({{"type", "decelerate"}})->factor(), 1);
    EXPECT_EQ(convertTo<OvershootInterpolator>({{"type", "overshoot"}})->tension(), 1);
    EXPECT_EQ(convertTo<AccelerateInterpolator>({{"type", "accelerate"}, {"factor", 0.1}})->factor(),
              static_cast<double>(0.1f));
    EXPECT_EQ(convertTo<OvershootInterpolator>({{"type", "overshoot"}, {"tension", 2.2}})->tension(),
              static_cast<double>(2.2f));

    auto spring = convertTo<SpringInterpolator>({{"type", "spring"}});
    EXPECT_EQ(spring->mass(), 3);
    EXPECT_EQ(spring->damping(), 500);
    EXPECT_EQ(spring->stiffness(), 200);
    EXPECT_FALSE(spring->allowsOverdamping());
    EXPECT_EQ(spring->velocity(), 0);

    auto custom = convertTo<SpringInterpolator>({{"type", "spring"},
                                                 {"mass", 1.1},
                                                 {"damping", 12},
                                                 {"stiffness", 180},
                                                 {"allowsOverdamping", true},
                                                 {"initialVelocity", 0.3}});
    EXPECT_EQ(custom->mass(), static_cast<double>(1.1f));
    EXPECT_EQ(custom->damping(), 12);
    EXPECT_EQ(custom->stiffness(), 180);
    EXPECT_TRUE(custom->allowsOverdamping());
    EXPECT_EQ(custom->velocity(), static_cast<double>(0.3f));

    // These three are checked only for not being linear, which shows that the converter knows
    // their names. Their values are covered by the reference table below.
    for (const char* type : {"accelerateDecelerate", "decelerateAccelerate", "fastOutSlowIn"})
        EXPECT_EQ(std::dynamic_pointer_cast<const LinearInterpolator>(convert({{"type", type}})), nullptr)
            << type;
}

// A refused parameter falls back to its own default and the curve keeps its type. Mass must be
// above 0, negative stiffness, damping and factor are refused, and 1e300 is refused because it
// does not fit in a float.
TEST(InterpolationConverterTest, BadParametersAreLoggedAndTakeTheDefault) {
    struct Case {
        ScriptValue json;
        std::function<double(const Interpolator&)> parameter;
        double expected;
    };
    // The casts are to references, so a curve of the wrong class throws and fails the test instead
    // of yielding a wrong number.
    auto mass = [](const Interpolator& c) { return dynamic_cast<const SpringInterpolator&>(c).mass(); };
    auto stiffness = [](const Interpolator& c) {
        return dynamic_cast<const SpringInterpolator&>(c).stiffness();
    };
    auto damping = [](const Interpolator& c) { return dynamic_cast<const SpringInterpolator&>(c).damping(); };
    auto factor = [](const Interpolator& c) {
        return dynamic_cast<const AccelerateInterpolator&>(c).factor();
    };
    const Case cases[] = {
        {{{"type", "spring"}, {"mass", "heavy"}}, mass, 3},
        {{{"type", "spring"}, {"mass", 0}}, mass, 3},
        {{{"type", "spring"}, {"mass", -2}}, mass, 3},
        {{{"type", "spring"}, {"mass", 1e300}}, mass, 3},
        {{{"type", "spring"}, {"stiffness", -5}}, stiffness, 200},
        {{{"type", "spring"}, {"damping", -1}}, damping, 500},
        {{{"type", "spring"}, {"damping", {{"a", 1}}}}, damping, 500},
        {{{"type", "accelerate"}, {"factor", -1}}, factor, 1},
        {{{"type", "accelerate"}, {"factor", "2"}}, factor, 1},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so that a line logged by an earlier case cannot satisfy
        // the check for this one.
        NSLogCapture log;
        auto curve = convert(c.json);
        EXPECT_EQ(c.parameter(*curve), c.expected) << c.json.dump();
        EXPECT_FALSE(log.lines().empty()) << c.json.dump();
    }
}

// Accelerate is x^(2 · factor), so factor 1.5 at 0.5 gives 0.5^3 = 0.125, and decelerate mirrors
// it as 1 − (1 − x)^(2 · factor). Overshoot passes 1 before it settles there. The default spring
// is damped far beyond critical; unless allowsOverdamping is set it follows the critically damped
// curve, so it reaches 0.997 at 1 instead of 0.329.
TEST(InterpolatorsTest, CurvesAgainstReferenceValues) {
    struct Case {
        ScriptValue json;
        double progress;
        double expected;
        double tolerance;
    };
    const double exact = 1e-12;
    // Wider than the exact tolerance, to leave room for rounding in single precision.
    const double single = 1e-6;
    const Case cases[] = {
        {{{"type", "linear"}}, 0.3, 0.3, exact},
        {{{"type", "accelerate"}}, 0.25, 0.0625, exact},
        {{{"type", "accelerate"}, {"factor", 2}}, 0.25, 0.00390625, single},
        {{{"type", "accelerate"}, {"factor", 1.5}}, 0.5, 0.125, single},
        {{{"type", "decelerate"}}, 0.25, 0.4375, exact},
        {{{"type", "decelerate"}, {"factor", 2}}, 0.5, 0.9375, single},
        {{{"type", "accelerateDecelerate"}}, 0.25, 0.0625, exact},
        {{{"type", "accelerateDecelerate"}}, 0.5, 0.5, exact},
        {{{"type", "accelerateDecelerate"}}, 0.75, 0.9375, exact},
        {{{"type", "decelerateAccelerate"}}, 0, 0, exact},
        {{{"type", "decelerateAccelerate"}}, 0.25, 0.4375, exact},
        {{{"type", "decelerateAccelerate"}}, 0.5, 0.5, exact},
        {{{"type", "decelerateAccelerate"}}, 0.75, 0.5625, exact},
        {{{"type", "decelerateAccelerate"}}, 1, 1, exact},
        {{{"type", "overshoot"}}, 0.25, 0.71875, exact},
        {{{"type", "overshoot"}}, 0.5, 1, exact},
        {{{"type", "overshoot"}}, 0.75, 1.03125, exact},
        {{{"type", "overshoot"}}, 1, 1, exact},
        {{{"type", "spring"}}, 0, 0, single},
        {{{"type", "spring"}}, 0.25, 0.6050419, 1e-5},
        {{{"type", "spring"}}, 1, 0.9973931, 1e-5},
        {{{"type", "spring"}, {"allowsOverdamping", true}}, 1, 0.3287074, 1e-5},
        {{{"type", "spring"}, {"allowsOverdamping", true}}, 0, 0, single},
        {{{"type", "spring"}, {"mass", 1}, {"damping", 10}, {"stiffness", 100}}, 0.5, 1.0745906, 1e-5},
        {{{"type", "spring"}, {"mass", 1}, {"damping", 10}, {"stiffness", 100}}, 0.25, 1.0233596, 1e-5},
        {{{"type", "spring"}, {"mass", 1}, {"damping", 10}, {"stiffness", 100}}, 0, 0, single},
        // Heavily over-damped: taken literally, cosh and sinh overflow single precision here.
        {{{"type", "spring"},
          {"mass", 1},
          {"damping", 1000},
          {"stiffness", 100},
          {"allowsOverdamping", true}},
         0.5,
         0.0486802,
         1e-5},
        {{{"type", "spring"},
          {"mass", 1},
          {"damping", 1000},
          {"stiffness", 100},
          {"allowsOverdamping", true}},
         1,
         0.0950811,
         1e-5},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(at(c.json, c.progress), c.expected, c.tolerance) << c.json.dump() << " at " << c.progress;
}

// The curve is 0.5 + 4(x − 0.5)^3, so its slope is 12(x − 0.5)^2: 1.92 at 0.1, 0.48 at 0.3 and 0
// in the middle, then the same values in reverse.
TEST(InterpolatorsTest, DecelerateAccelerateSlowsIntoTheMiddle) {
    DecelerateAccelerateInterpolator curve;
    const double h = 1e-4;
    // A central difference. At 0.5 it leaves an error of 4h² = 4e-8, well within the tolerance
    // used below.
    auto slope = [&](double x) { return (curve.interpolate(x + h) - curve.interpolate(x - h)) / (2 * h); };
    EXPECT_GT(slope(0.1), slope(0.3));
    EXPECT_NEAR(slope(0.5), 0, 1e-6);
    EXPECT_LT(slope(0.7), slope(0.9));
    for (double x = 0; x < 1; x += 0.01) EXPECT_LE(curve.interpolate(x), curve.interpolate(x + 0.01));
}

// With this much damping the exponents are large, and a product of a huge and a tiny factor could
// become infinite or NaN. The check on rising values allows a step back of 1e-6 for
// single-precision noise.
TEST(InterpolatorsTest, OverdampedSpringStaysFiniteAndRises) {
    auto curve = convert(
        {{"type", "spring"}, {"mass", 1}, {"damping", 5000}, {"stiffness", 50}, {"allowsOverdamping", true}});
    double previous = curve->interpolate(0);
    EXPECT_NEAR(previous, 0, 1e-6);
    for (int i = 1; i <= 100; ++i) {
        double value = curve->interpolate(i / 100.0);
        ASSERT_TRUE(std::isfinite(value)) << "at " << i / 100.0;
        EXPECT_GE(value, previous - 1e-6);
        previous = value;
    }
}

// Mass and stiffness each fit in a float, but their quotient, 1e20 / 1e-30 = 1e50, is beyond the
// largest float of about 3.4e38. Checking the parameters one at a time would not notice this. The
// mass is then back at its default of 3 and the refusal is logged.
TEST(InterpolatorsTest, SpringBeyondSinglePrecisionFallsBackToTheDefault) {
    NSLogCapture log;
    auto spring = convertTo<SpringInterpolator>({{"type", "spring"}, {"mass", 1e-30}, {"stiffness", 1e20}});
    EXPECT_TRUE(std::isfinite(spring->interpolate(0.5)));
    EXPECT_EQ(spring->mass(), 3);
    EXPECT_FALSE(log.lines().empty());
}

namespace {

// The curve's y at x, independently of the table's generator: Newton's method on x(t).
double bezierReference(double x) {
    auto xAt = [](double t) {
        return 3 * (1 - t) * (1 - t) * t * 0.4 + 3 * (1 - t) * t * t * 0.2 + t * t * t;
    };
    // The derivative of xAt, written out term by term; change the two together, or the Newton
    // steps go astray.
    auto dxAt = [](double t) {
        return 1.2 * (1 - t) * (1 - t) - 2.4 * t * (1 - t) + 1.2 * t * (1 - t) - 0.6 * t * t + 3 * t * t;
    };
    double t = x;
    for (int i = 0; i < 50; ++i) {
        double d = dxAt(t);
        if (d == 0)
            break;
        // Clamping keeps a step that overshoots inside the part of the curve between t = 0 and t =
        // 1.
        t = std::clamp(t - (xAt(t) - x) / d, 0.0, 1.0);
    }
    return 3 * (1 - t) * t * t + t * t * t;
}

}  // namespace

// The table holds 201 samples, one for each step of 1/200, rounded to four decimals. Sample 199 is
// already 1 because the curve is so flat near its end that the rounding reaches it.
TEST(FastOutSlowInTest, TableIsTheRoundedCurveInSinglePrecision) {
    const auto& v = FastOutSlowIn::values();
    ASSERT_EQ(v.size(), 201u);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[1], 0.0001f);
    EXPECT_EQ(v[100], 0.7756f);
    EXPECT_EQ(v[199], 1.0f);
    EXPECT_EQ(v[200], 1.0f);
    for (int i = 0; i <= 200; ++i) {
        // Rounded to four decimals as a double first and narrowed to float afterwards, so that the
        // comparison can demand exact equality.
        double rounded = std::round(bezierReference(i / 200.0) * 10000) / 10000;
        EXPECT_EQ(v[i], static_cast<float>(rounded)) << "sample " << i;
    }
}

TEST(FastOutSlowInTest, InterpolatesBetweenSamplesAndClamps) {
    FastOutSlowIn curve;
    const auto& v = FastOutSlowIn::values();
    for (int i : {0, 1, 37, 100, 150, 199})
        EXPECT_NEAR(curve.interpolate(i / 200.0), v[i], 1e-6) << "sample " << i;
    // 0.5025 · 200 = 100.5, half way between samples 100 and 101, so the expected value is their
    // mean.
    EXPECT_NEAR(curve.interpolate(0.5025), (v[100] + v[101]) / 2.0, 1e-5);
    for (double x : {-1.0, -1e-9, 0.0}) EXPECT_EQ(curve.interpolate(x), 0) << x;
    for (double x : {1.0, 1.5, 1e9}) EXPECT_EQ(curve.interpolate(x), 1) << x;
    // NaN compares false with both ends, so ordinary range checks do not catch it; it has to
    // answer 0, the start of the curve.
    EXPECT_EQ(curve.interpolate(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(curve.interpolate(std::numeric_limits<double>::infinity()), 1);
}

// The envelope e^(−βt), with β = damping / (2 · mass), has to fall below epsilon, and the answers
// lie on steps of 0.1. With β ≈ 83.3 it is about 0.00024 at 0.1, enough for 0.01 but not for 1e-6,
// which takes until 0.2. For 1.5 the answer is 0, since the envelope starts at 1.
TEST(SpringInterpolatorTest, DurationForEpsilon) {
    SpringInterpolator spring(3, 500, 200, false, 0);  // β ≈ 83.3
    EXPECT_EQ(spring.durationForEpsilon(1.5), 0);
    EXPECT_NEAR(spring.durationForEpsilon(0.01), 0.1, 1e-12);
    EXPECT_NEAR(spring.durationForEpsilon(1e-6), 0.2, 1e-12);
    SpringInterpolator slow(1, 2, 100, false, 0);  // β = 1: e^(−t) < 0.05 from t ≈ 3.0
    EXPECT_NEAR(slow.durationForEpsilon(0.05), 3.0, 1e-9);
    // Searches that can never end answer infinity instead of hanging.
    EXPECT_TRUE(std::isinf(spring.durationForEpsilon(0)));
    // Without damping β is 0, so the envelope stays at 1 and does not come down to 0.5.
    EXPECT_TRUE(std::isinf(SpringInterpolator(1, 0, 100, false, 0).durationForEpsilon(0.5)));
}
