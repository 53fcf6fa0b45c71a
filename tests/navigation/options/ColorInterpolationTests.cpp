/*
 * Tests the blending of two colours by a progress value, in Lab by default or in RGB on request.
 * The raw easing function is checked first, then the blends built on it, and finally the rules for
 * choosing the colour space and for progress at or beyond the ends. Two helpers read a colour's
 * four components and compare them within a tolerance.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "navigation/options/Interpolators/UIColor+Interpolation.h"
#include "platform/uikit/NSValue.h"

namespace {

// ASSERT macros cannot be used in a function that returns a value, so a null colour is recorded as
// a failure and the zeroed components are returned.
std::array<double, 4> colorInterpolationComponents(const std::shared_ptr<UIColor>& color) {
    std::array<double, 4> c{};
    EXPECT_TRUE(color);
    if (color)
        color->getRed(&c[0], &c[1], &c[2], &c[3]);
    return c;
}

void expectColorNear(const std::shared_ptr<UIColor>& color, std::array<double, 4> expected, double tolerance,
                     const std::string& what) {
    auto c = colorInterpolationComponents(color);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(c[i], expected[i], tolerance) << what << ", component " << i;
}

}  // namespace

TEST(ColorInterpolationTest, LinearInterpolateEasesOutQuartically) {
    struct Case {
        double from, to, progress, expected;
    } cases[] = {
        {0, 100, 0, 0},  {0, 100, 0.5, 93.75},  {0, 100, 0.25, 68.359375},
        {10, 20, 1, 20}, {20, 10, 0.5, 10.625}, {-4, 4, 0.75, 3.96875},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(QZLinearInterpolate(c.from, c.to, c.progress), c.expected, 1e-12)
            << c.from << " to " << c.to << " at " << c.progress;
}

TEST(ColorInterpolationTest, BlendsEasedInRGBOrLab) {
    auto black = UIColor::colorWithRed(0, 0, 0, 1);
    auto white = UIColor::colorWithRed(1, 1, 1, 1);
    auto red = UIColor::colorWithRed(1, 0, 0, 1);
    auto blue = UIColor::colorWithRed(0, 0, 1, 1);

    // With the weight 0.9375 at half way, red drops from 1 to 0.0625 and blue rises to 0.9375.
    expectColorNear(Interpolation::interpolateToValue(red, blue, 0.5, QZInterpolationBehaviorUseRGB),
                    {0.0625, 0, 0.9375, 1}, 1e-12, "red to blue in RGB");
    expectColorNear(Interpolation::interpolateToValue(black, white, 0.5, QZInterpolationBehaviorUseRGB),
                    {0.9375, 0.9375, 0.9375, 1}, 1e-12, "black to white in RGB");
    // Lab, eased, and not quite neutral since no reference white is applied.
    expectColorNear(Interpolation::interpolateToValue(black, white, 0.5), {0.930, 0.929, 0.929, 1}, 1e-3,
                    "black to white in Lab");
    // White goes to Lab and back unchanged, so a blend of white with itself stays white.
    expectColorNear(Interpolation::interpolateToValue(white, UIColor::colorWithRed(1, 1, 1, 1), 0.3),
                    {1, 1, 1, 1}, 1e-6, "white to white in Lab");
    // Alpha travels through Lab untouched by the conversions, eased like the rest.
    expectColorNear(Interpolation::interpolateToValue(UIColor::colorWithRed(0.2, 0.4, 0.6, 0),
                                                      UIColor::colorWithRed(0.2, 0.4, 0.6, 1), 0.5),
                    {0.2, 0.4, 0.6, 0.9375}, 1e-6, "alpha only");
}

// A colour made from a single white value must blend exactly like its three-channel twin in both
// colour spaces. The expected side is computed by the same function, so no reference numbers are
// needed.
TEST(ColorInterpolationTest, GreyReadsAsThreeEqualChannels) {
    auto grey = UIColor::colorWithWhite(0.25, 1);
    auto rgbGrey = UIColor::colorWithRed(0.25, 0.25, 0.25, 1);
    auto target = UIColor::colorWithRed(0.9, 0.1, 0.3, 0.5);
    for (auto behavior : {QZInterpolationBehaviorUseDefault, QZInterpolationBehaviorUseRGB})
        expectColorNear(
            Interpolation::interpolateToValue(grey, target, 0.4, behavior),
            colorInterpolationComponents(Interpolation::interpolateToValue(rgbGrey, target, 0.4, behavior)),
            1e-12, behavior);
}

// The RGB constant is recognised by its address, not by its characters. The copy in a std::string
// has the same text at another address and therefore gives the Lab result, as a null behaviour
// does. The tolerance of 0 demands identical components.
TEST(ColorInterpolationTest, RGBIsChosenOnlyByTheConstantItself) {
    auto black = UIColor::blackColor();
    auto white = UIColor::whiteColor();
    std::string sameText = QZInterpolationBehaviorUseRGB;
    auto lab = colorInterpolationComponents(Interpolation::interpolateToValue(black, white, 0.5));
    expectColorNear(Interpolation::interpolateToValue(black, white, 0.5, sameText.c_str()), lab, 0,
                    "an equal text made elsewhere");
    expectColorNear(Interpolation::interpolateToValue(black, white, 0.5, nullptr), lab, 0, "no behaviour");
}

// At or beyond an end the very object passed in is returned, not an equal colour built by
// blending.
TEST(ColorInterpolationTest, EndsAnswerTheObjectsAndOtherTargetsNil) {
    auto from = UIColor::colorWithRed(0.1, 0.2, 0.3, 1);
    auto to = UIColor::colorWithRed(0.7, 0.6, 0.5, 1);
    EXPECT_EQ(Interpolation::interpolateToValue(from, to, -0.1), from);
    EXPECT_EQ(Interpolation::interpolateToValue(from, to, 0), from);
    EXPECT_EQ(Interpolation::interpolateToValue(from, to, 1), to);
    EXPECT_EQ(Interpolation::interpolateToValue(from, to, 1.2, QZInterpolationBehaviorUseRGB), to);

    // A target that is no colour gives null at each progress tried, including −1 and 0, where a
    // colour target would have returned the start. The target's type therefore takes precedence
    // over the progress.
    const id notColors[] = {NSValue::valueWithCGRect(CGRectMake(0, 0, 1, 1)), std::make_shared<NSObject>(),
                            nullptr};
    for (const id& target : notColors)
        for (double progress : {-1.0, 0.0, 0.5, 1.0, 2.0})
            EXPECT_EQ(Interpolation::interpolateToValue(from, target, progress), nullptr) << progress;
}
