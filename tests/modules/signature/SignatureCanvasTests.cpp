/*
 * Drives a PPSSignatureView with made-up gestures and checks the vertices, pen thickness and
 * images that result. pan adds vertices to a stroke and tap adds a dot to a separate buffer;
 * strokes make a signature, while dots alone do not. Gesture locations are in points, vertex
 * positions run from -1 to 1 across the canvas, and snapshots are in pixels at two per point.
 * SetUp seeds the random generator, so the shape of a dot can be predicted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "modules/signature/PPSSignatureView.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/quartz/CGImage.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIImage.h"
#include "support/PlatformSandbox.h"

namespace {

using State = UIGestureRecognizerState;
const CGPoint kStill{0, 0};

class SignatureCanvasTest : public testing::Test {
protected:
    void SetUp() override {
        // At scale 2 the 300 by 200 canvas makes a snapshot of 600 by 400 pixels, so strokeAcross
        // lies on pixel row 200 from x = 60 to 540.
        PlatformSettings::update([](PlatformSettings& settings) { settings.screenScale = 2; });
        canvas = PPSSignatureView::create({0, 0, 300, 200});
        canvas->setRandomSeed(7);
    }
    bool allFinite() const {
        for (uint32_t i = 0; i < canvas->length(); ++i)
            for (float coordinate : canvas->vertices()[i].vertex)
                if (!std::isfinite(coordinate))
                    return false;
        return true;
    }
    // A slow horizontal stroke along y = 100 from x = 30 to 270.
    void strokeAcross() {
        canvas->pan(State::Began, {30, 100}, kStill);
        for (double x = 40; x <= 270; x += 10) canvas->pan(State::Changed, {x, 100}, kStill);
        canvas->pan(State::Ended, {270, 100}, kStill);
    }

    PlatformSandbox sandbox;
    std::shared_ptr<PPSSignatureView> canvas;
};

TEST_F(SignatureCanvasTest, StrokesAddStripPointsByTheDistanceMoved) {
    struct Step {
        State state;
        CGPoint location;
        uint32_t length;  // after the step
    };
    // Began doubles its point; 10 points are 6 curve segments; more than 1 and up to 3
    // points one pair; 1 point or less nothing; the end doubles its point.
    for (auto step : {Step{State::Began, {50, 50}, 2}, Step{State::Changed, {60, 50}, 14},
                      Step{State::Changed, {62, 50}, 16}, Step{State::Changed, {63, 50}, 16},
                      Step{State::Changed, {63.5, 50.5}, 16}, Step{State::Ended, {63.5, 50.5}, 18}}) {
        // Distance is measured from the preceding location even when that step added nothing:
        // {63.5, 50.5} is 0.71 from {63, 50}, but would be 1.58 from {62, 50} and add a pair.
        canvas->pan(step.state, step.location, kStill);
        EXPECT_EQ(canvas->length(), step.length)
            << NSStringFromUIGestureRecognizerState(step.state) << " at " << step.location.x;
    }
    EXPECT_TRUE(canvas->hasSignature());
    EXPECT_TRUE(allFinite()) << "a step of no length must not divide by zero";
    // The first curve point sits where the stroke began: its pair has no width yet.
    const auto* v = canvas->vertices();
    EXPECT_FLOAT_EQ(v[2].vertex[0], v[0].vertex[0]);
    EXPECT_FLOAT_EQ(v[3].vertex[1], v[0].vertex[1]);
    // Points map to -1..1 with y turned over: x = 50 of 300 gives -0.667, and y = 50 of 200 gives
    // 0.5, above the middle.
    EXPECT_FLOAT_EQ(v[0].vertex[0], 50 / 300.0 * 2 - 1);
    EXPECT_FLOAT_EQ(v[0].vertex[1], -(50 / 200.0 * 2 - 1));
    EXPECT_EQ(v[0].color[0], 1);
    EXPECT_EQ(v[4].color[0], 0);
}

TEST_F(SignatureCanvasTest, ThicknessFollowsSpeedThroughHalfSteps) {
    canvas->pan(State::Possible, {10, 10}, kStill);
    // A call moves the thickness half way to a target set by the speed. From 0.003, towards 0.030
    // at rest, the first call gives 0.0165.
    EXPECT_FLOAT_EQ(canvas->penThickness(), 0.5f * 0.003f + 0.5f * 0.030f);
    // 20 halvings leave about a millionth of the gap, well within the tolerance. {3, 4} is a speed
    // of 5.
    for (int i = 0; i < 20; ++i) canvas->pan(State::Possible, {10, 10}, {3, 4});
    EXPECT_NEAR(canvas->penThickness(), 0.030, 1e-6) << "slower than 20 points/s is the thickest";
    canvas->pan(State::Possible, {10, 10}, {6000, 0});
    EXPECT_NEAR(canvas->penThickness(), 0.017, 1e-6) << "one step goes half way";
    for (int i = 0; i < 20; ++i) canvas->pan(State::Possible, {10, 10}, {0, 9000});
    EXPECT_NEAR(canvas->penThickness(), 0.004, 1e-6) << "faster than 5000 points/s is the thinnest";
    // 2510 is half way between 20 and 5000, so its target is half way between thinnest and
    // thickest, 0.017; half the way there from 0.004 is 0.0105.
    canvas->pan(State::Possible, {10, 10}, {0, 2510});
    EXPECT_NEAR(canvas->penThickness(), 0.5 * 0.004 + 0.5 * 0.017, 1e-6);
}

TEST_F(SignatureCanvasTest, ATapLeavesASeededDotThatIsNoSignature) {
    canvas->tap(State::Ended, {150, 100});
    ASSERT_EQ(canvas->dotsLength(), 45u);
    EXPECT_FALSE(canvas->hasSignature());
    EXPECT_FALSE(canvas->signatureImage(false, false)) << "dots alone are not a signature";

    // Replays the view's generator from the seed in SetUp, so the order of draws matters: the x
    // radius first, then the y radius. The random factor runs from 0.5 to just under 1.5, so the
    // radii stay between 0.0015 and 0.0045 and the clamp does not act here.
    std::mt19937 random(7);
    float rx = std::clamp(0.003f * (static_cast<float>(random() % 10000) / 10000 + 0.5f), 0.00001f, 0.02f);
    float ry = std::clamp(0.003f * (static_cast<float>(random() % 10000) / 10000 + 0.5f), 0.00001f, 0.02f);
    const auto* dots = canvas->dots();
    EXPECT_FLOAT_EQ(dots[0].vertex[0], 0);
    EXPECT_EQ(dots[0].color[0], 1);
    EXPECT_EQ(dots[1].color[0], 0);
    EXPECT_FLOAT_EQ(dots[2].vertex[0], rx);  // angle 0
    EXPECT_FLOAT_EQ(dots[2].vertex[1], 0);
    EXPECT_NEAR(dots[12].vertex[1], ry, 1e-7);  // a quarter turn
    EXPECT_EQ(dots[44].color[0], 1);

    canvas->tap(State::Failed, {10, 10});
    EXPECT_EQ(canvas->dotsLength(), 45u) << "a tap that was not recognised adds nothing";
}

TEST_F(SignatureCanvasTest, ALongPressErases) {
    strokeAcross();
    canvas->tap(State::Ended, {20, 20});
    canvas->longPress(State::Began);
    EXPECT_EQ(canvas->length(), 0u);
    EXPECT_EQ(canvas->dotsLength(), 0u);
    EXPECT_FALSE(canvas->hasSignature());
}

TEST_F(SignatureCanvasTest, TheStrokeBufferStopsAtItsCapUntilErased) {
    canvas->pan(State::Began, {10, 10}, kStill);
    // Moves of 2 points back and forth add one pair at a time, so the cap is reached in small
    // steps; the 60000 ends the loop if it is not reached.
    for (int i = 0; canvas->length() < PPSSignatureView::kMaximumVertices && i < 60000; ++i)
        canvas->pan(State::Changed, {i % 2 ? 10.0 : 12.0, 10}, kStill);
    ASSERT_EQ(canvas->length(), PPSSignatureView::kMaximumVertices);
    // Below the cap this long step would add a curve and the end of the stroke another pair; here
    // both are dropped.
    canvas->pan(State::Changed, {30, 30}, kStill);
    canvas->pan(State::Ended, {30, 30}, kStill);
    EXPECT_EQ(canvas->length(), PPSSignatureView::kMaximumVertices);

    canvas->erase();
    canvas->pan(State::Began, {10, 10}, kStill);
    EXPECT_EQ(canvas->length(), 2u);
}

TEST_F(SignatureCanvasTest, TheSnapshotShowsTheInkOnTheStrokeOnly) {
    canvas->setStrokeColor(UIColor::redColor());
    strokeAcross();
    auto image = canvas->snapshot();
    ASSERT_TRUE(image);
    auto pixels = image->CGImage();
    ASSERT_EQ(pixels->width(), 600u);
    ASSERT_EQ(pixels->height(), 400u);
    const CGPixel red{255, 0, 0, 255};
    for (int x : {100, 300, 500}) EXPECT_EQ(pixels->pixelAt(x, 200), red) << "on the stroke at " << x;
    for (auto [x, y] : {std::pair{300, 150}, {300, 250}, {20, 200}, {580, 200}})
        EXPECT_EQ(pixels->pixelAt(x, y).alpha, 0) << "off the stroke at " << x << "," << y;
    // The edge is smooth: where the stroke thickens, pixels along it are partly covered.
    bool partial = false;
    // Covers the first 40 points of the stroke, where it thickens, and the 10 pixel rows above its
    // middle.
    for (int x = 60; x < 140; ++x)
        for (int y = 190; y < 200; ++y)
            partial |= pixels->pixelAt(x, y).alpha > 0 && pixels->pixelAt(x, y).alpha < 255;
    EXPECT_TRUE(partial);
    EXPECT_TRUE(canvas->hasSignature()) << "taking the image leaves the ink";
}

TEST_F(SignatureCanvasTest, SavedImagesFitTheSquareOrTurnOnAPhone) {
    strokeAcross();
    struct Case {
        UIUserInterfaceIdiom idiom;
        bool rotate, square;
        size_t width, height;
    };
    // Fitting makes the longer side 400 and scales the other: 400 * 400 / 600 = 266.7, rounded to
    // 267. Turning swaps the sides and gives one pixel per point, 200 by 300; on a Pad the request
    // to turn has no effect.
    for (auto c : {Case{UIUserInterfaceIdiom::Phone, false, false, 600, 400},
                   Case{UIUserInterfaceIdiom::Phone, false, true, 400, 267},
                   Case{UIUserInterfaceIdiom::Phone, true, false, 200, 300},
                   Case{UIUserInterfaceIdiom::Phone, true, true, 267, 400},
                   Case{UIUserInterfaceIdiom::Pad, true, false, 600, 400}}) {
        PlatformSettings::update([&](PlatformSettings& settings) { settings.idiom = c.idiom; });
        auto image = canvas->signatureImage(c.rotate, c.square);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->CGImage()->width(), c.width) << c.rotate << c.square;
        EXPECT_EQ(image->CGImage()->height(), c.height) << c.rotate << c.square;
    }
    // Turned counter-clockwise, the horizontal stroke through the middle stands upright.
    PlatformSettings::update(
        [&](PlatformSettings& settings) { settings.idiom = UIUserInterfaceIdiom::Phone; });
    auto turned = canvas->signatureImage(true, false)->CGImage();
    EXPECT_GT(turned->pixelAt(100, 150).alpha, 200);
    EXPECT_EQ(turned->pixelAt(50, 150).alpha, 0);
}

}  // namespace
