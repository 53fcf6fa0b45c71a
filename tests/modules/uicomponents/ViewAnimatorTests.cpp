/*
 * Tests the duration-based animator frame by frame on a hand-driven clock, then the view
 * animations and value blending it drives. A test installs a ManualClock, starts an animator, and
 * steps time with frames(). Each display-link frame turns elapsed time into a progress, which the
 * animator hands to its animations. A recording animation shows those progresses as numbers, while
 * view animations show them as changed frames, bounds and colours. The clock has to exist before
 * the animator starts, so that the frame times come from it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "modules/uicomponents/NSObject+QZInterpolation.h"
#include "modules/uicomponents/QZAnimatorTemp.h"
#include "modules/uicomponents/QZViewAnimationTemp.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/quartz/CADisplayLink.h"
#include "platform/uikit/NSValue.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIView.h"

namespace {

// Records the progress of every frame.
class ViewAnimatorRecording : public QZAnimationTemp {
public:
    // Reads as 0 until a frame has arrived, so back() is not called on an empty vector.
    double progress() const override { return progresses.empty() ? 0 : progresses.back(); }
    void setProgress(double progress) override { progresses.push_back(progress); }
    std::vector<double> progresses;
};

class ViewAnimatorTest : public testing::Test {
protected:
    // Starts an animator that nothing else holds and counts its completions.
    std::shared_ptr<ViewAnimatorRecording> startRecorded(double duration) {
        auto recording = std::make_shared<ViewAnimatorRecording>();
        // The returned pointer is dropped at the end of this statement, so completion also shows
        // that a running animator stays alive by itself. The callback writes to the fixture
        // through this.
        QZAnimatorTemp::animatorWithDuration(duration, {recording}, [this](bool finished) {
            ++completions;
            lastFinished = finished;
        })->start();
        return recording;
    }
    // Runs the frames due in the next `count` frame intervals (0: only frame 0, which a
    // new link delivers on the next main-queue turn).
    static void frames(int count) {
        // Has to come before the clock moves: it delivers frame 0, from which elapsed time is
        // counted. frames(2) on a new animator therefore gives three frames.
        NSRunLoop::mainRunLoop().runPending();
        if (count > 0)
            PlatformClock::advance(count * CADisplayLink::kFrameInterval);
    }

    int completions = 0;
    bool lastFinished = false;
};

CGRect rectOf(const id& value) {
    auto boxed = std::dynamic_pointer_cast<NSValue>(value);
    // EXPECT does not stop the function, so a wrong type is recorded here and CGRectNull is
    // returned instead of dereferencing null.
    EXPECT_TRUE(boxed);
    return boxed ? boxed->CGRectValue() : CGRectNull;
}

}  // namespace

TEST_F(ViewAnimatorTest, RunsOnTheDisplayLinkUntilTheDurationAndCompletesOnce) {
    ManualClock clock{100};
    auto recording = startRecorded(0.5);
    frames(0);  // frame 0: the first frame only takes the time
    ASSERT_EQ(recording->progresses.size(), 1u);
    EXPECT_EQ(recording->progresses[0], 0);
    frames(29);
    ASSERT_EQ(recording->progresses.size(), 30u);
    // Index 15 is frame 15: 15/60 s of 0.5 s is half. The progress handed over is linear; easing
    // happens later, in the blend.
    EXPECT_NEAR(recording->progresses[15], 0.5, 1e-9);
    EXPECT_EQ(completions, 0);
    frames(1);  // elapsed time reaches 0.5 s
    ASSERT_EQ(recording->progresses.size(), 31u);
    EXPECT_EQ(recording->progresses.back(), 1);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(lastFinished);
    frames(10);
    EXPECT_EQ(recording->progresses.size(), 31u) << "the display link stopped";
    EXPECT_EQ(completions, 1);
}

TEST_F(ViewAnimatorTest, ZeroDurationGivesFullProgressThenCompletesOnTheNextFrame) {
    ManualClock clock{100};
    auto recording = startRecorded(0);
    frames(0);
    // With no duration there is nothing to divide by, so the first frame already gives 1.
    // Completion still waits for a second frame, which repeats the 1.
    EXPECT_EQ(recording->progresses, std::vector<double>{1});
    EXPECT_EQ(completions, 0);
    frames(1);
    EXPECT_EQ(recording->progresses, (std::vector<double>{1, 1}));
    EXPECT_EQ(completions, 1);
}

TEST_F(ViewAnimatorTest, AClockStartingAtZeroStillCountsTheFirstFrame) {
    ManualClock clock{0};
    auto recording = startRecorded(2.0 / 60);
    // Frames 0, 1 and 2 fall at 0, 1/60 and 2/60 s. If a start time of 0 were taken for "not
    // started", frame 1 would take the time again and completion would slip to frame 3.
    frames(2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(recording->progresses.size(), 3u);
}

TEST_F(ViewAnimatorTest, ViewAnimationsBlendFromTheValueWhenMade) {
    ManualClock clock{100};
    auto view = UIView::create(CGRectMake(0, 0, 100, 40));
    view->setBackgroundColor(UIColor::blackColor());
    auto frame = QZViewAnimationTemp::animationWithView(
        view, "frame", NSValue::valueWithCGRect(CGRectMake(100, 200, 300, 440)));
    auto color = QZViewAnimationTemp::animationWithView(view, "backgroundColor", UIColor::whiteColor());
    view->setFrame(CGRectMake(5, 5, 5, 5));  // after the animation was made: not its start
    EXPECT_EQ(rectOf(frame->fromValue()), CGRectMake(0, 0, 100, 40));

    frame->setProgress(0.5);
    color->setProgress(0.5);
    // Half progress is eased to 0.9375, which is 1 − 0.5⁴. So x is 100 × 0.9375 = 93.75, width is
    // 100 + 200 × 0.9375 = 287.5 and height is 40 + 400 × 0.9375 = 415.
    EXPECT_EQ(view->frame(), CGRectMake(93.75, 187.5, 287.5, 415));
    CGFloat r, g, b, a;
    view->backgroundColor()->getRed(&r, &g, &b, &a);
    // Black to white by the same factor on each channel would give 0.9375, so these values pin
    // down that colours are not blended like rectangles.
    EXPECT_NEAR(r, 0.930, 1e-3);
    EXPECT_NEAR(g, 0.929, 1e-3);
    EXPECT_NEAR(b, 0.929, 1e-3);
    frame->setProgress(1);
    EXPECT_EQ(view->frame(), CGRectMake(100, 200, 300, 440));
    EXPECT_EQ(frame->progress(), 1);
}

TEST_F(ViewAnimatorTest, AnimatorDrivesViewAnimationsToTheirTargets) {
    ManualClock clock{100};
    auto view = UIView::create(CGRectMake(0, 0, 10, 10));
    auto grow = QZViewAnimationTemp::animationWithView(view, "bounds",
                                                       NSValue::valueWithCGRect(CGRectMake(0, 0, 50, 30)));
    QZAnimatorTemp::animatorWithDuration(0.25, {grow}, nullptr)->start();
    // 0.25 s is 15 frames. Eight frames stop just past the middle, and the next eight pass the
    // end, where the bounds must equal the target exactly.
    frames(8);
    EXPECT_GT(view->bounds().size.width, 10);
    EXPECT_LT(view->bounds().size.width, 50);
    frames(8);
    EXPECT_EQ(view->bounds(), CGRectMake(0, 0, 50, 30));
}

TEST_F(ViewAnimatorTest, BlendsRectanglesAndRefusesOtherValues) {
    ManualClock clock{100};
    id from = NSValue::valueWithCGRect(CGRectMake(0, 0, 10, 10));
    id to = NSValue::valueWithCGRect(CGRectMake(100, 100, 20, 0));
    // Progress outside 0 to 1 is clamped by handing back the very object given, not a blended
    // copy; these two checks compare pointers.
    EXPECT_EQ(QZInterpolation::interpolateToValue(from, to, -1), from);
    EXPECT_EQ(QZInterpolation::interpolateToValue(from, to, 1.5), to);
    EXPECT_EQ(rectOf(QZInterpolation::interpolateToValue(from, to, 0.5)),
              CGRectMake(93.75, 93.75, 19.375, 0.625));
    // A target of another type or a missing start gives null, while a start of a type that cannot
    // be blended throws.
    EXPECT_EQ(QZInterpolation::interpolateToValue(from, UIColor::redColor(), 0.5), nullptr);
    EXPECT_EQ(QZInterpolation::interpolateToValue(nullptr, to, 0.5), nullptr);
    EXPECT_THROW(QZInterpolation::interpolateToValue(std::make_shared<NSObject>(), to, 0.5), NSException);

    auto view = UIView::create();
    try {
        // The key path is checked when the animation is made, before any frame could run.
        QZViewAnimationTemp::animationWithView(view, "alphaValue", to);
        ADD_FAILURE() << "an unknown key path was accepted";
    } catch (const NSException& e) {
        EXPECT_EQ(e.name(), "NSUnknownKeyException");
    }
}

TEST_F(ViewAnimatorTest, AViewWithoutABackgroundColourFadesInToTheTarget) {
    ManualClock clock{100};
    auto view = UIView::create(CGRectMake(0, 0, 10, 10));
    auto target = UIColor::colorWithRed(0.2, 0.4, 0.6, 1);
    auto fade = QZViewAnimationTemp::animationWithView(view, "backgroundColor", target);
    // Hides the fixture's counter of the same name, because this animator is started without
    // startRecorded. The callback holds these locals by reference, so the run must finish inside
    // the test.
    int completions = 0;
    bool finished = false;
    QZAnimatorTemp::animatorWithDuration(0.25, {fade}, [&](bool done) {
        ++completions;
        finished = done;
    })->start();
    frames(8);
    ASSERT_TRUE(view->backgroundColor()) << "the colour shows from the first frames";
    CGFloat r, g, b, a;
    view->backgroundColor()->getRed(&r, &g, &b, &a);
    // With no start colour the blend begins from clear, so partway through the alpha lies strictly
    // between 0 and the target's 1.
    EXPECT_GT(a, 0);
    EXPECT_LT(a, 1);
    frames(8);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(finished);
    ASSERT_TRUE(view->backgroundColor());
    EXPECT_TRUE(view->backgroundColor()->isEqual(target));
}
