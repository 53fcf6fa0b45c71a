/*
 * Checks that view animations set their final values at once and report their completion later.
 * Time comes from PlatformClock, which moves when a test advances it, and callbacks due on the
 * next turn come when the main run loop is run. A typical test starts animations, checks the
 * values, advances the clock to just before or after an end time and then looks at what the
 * completions recorded. The clock, the run loop and the switch that enables animations are shared
 * by the tests, so times are taken relative to a start and the switch is put back.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/quartz/CATransaction.h"
#include "platform/uikit/UIView.h"

namespace {

// Records how an animation ended. The block keeps a pointer to this object, so the object must
// stay in place and outlive the animation. An empty finished means that no call has come, as
// opposed to a call with false.
struct Completion {
    std::optional<bool> finished;
    double at = -1;
    int calls = 0;
    UIView::CompletionBlock block() {
        return [this](bool value) {
            finished = value;
            at = PlatformClock::now();
            ++calls;
        };
    }
};

TEST(UIViewAnimation, AppliesAtOnceAndCompletesAfterDelayPlusDuration) {
    auto view = UIView::create({0, 0, 10, 10});
    double start = PlatformClock::now();
    Completion done;
    UIView::animateWithDuration(
        0.3, 0.1, UIViewAnimationOptionCurveEaseOut,
        [&] {
            // The duration can be read while the block runs and is 0 again afterwards, as the last
            // check shows.
            EXPECT_EQ(UIView::inheritedAnimationDuration(), 0.3);
            view->setAlpha(0);
            view->setFrame({5, 5, 20, 20});
        },
        done.block());
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_EQ(view->frame(), CGRectMake(5, 5, 20, 20));
    EXPECT_TRUE(view->hasRunningAnimations());
    // Delay and duration make 0.1 + 0.3 = 0.4 seconds. At 0.39 nothing has been reported; 0.02
    // more passes the end.
    PlatformClock::advance(0.39);
    EXPECT_EQ(done.calls, 0);
    PlatformClock::advance(0.02);
    ASSERT_EQ(done.calls, 1);
    EXPECT_EQ(done.finished, true);
    // The clock now stands at 0.41, yet the completion saw 0.4: advancing stops at the due time to
    // run what is due.
    EXPECT_NEAR(done.at - start, 0.4, 1e-9);
    EXPECT_FALSE(view->hasRunningAnimations());
    EXPECT_EQ(UIView::inheritedAnimationDuration(), 0);
}

TEST(UIViewAnimation, RemovingTheAnimationsCancelsWithFinishedNo) {
    auto view = UIView::create({0, 0, 10, 10});
    auto other = UIView::create({0, 0, 10, 10});
    Completion cancelled, untouched, timeOnly;
    UIView::animateWithDuration(
        0.5, [&] { view->setAlpha(0.5); }, cancelled.block());
    UIView::animateWithDuration(
        0.5, [&] { other->setAlpha(0.5); }, untouched.block());
    // A second animation of the same view does not cancel the first (they add up).
    Completion second;
    UIView::animateWithDuration(
        0.2,
        [&] {
            view->setCenter({1, 1});
        },
        second.block());
    // 0.25 is past the second animation's 0.2 but short of the first one's 0.5, so one has ended
    // and the other still runs.
    PlatformClock::advance(0.25);
    EXPECT_EQ(second.finished, true);
    EXPECT_EQ(cancelled.calls, 0);

    view->removeAllAnimations();
    EXPECT_EQ(cancelled.calls, 0);  // told on the next turn, not inside the call
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_EQ(cancelled.finished, false);
    // This passes the original end at 0.5 seconds. The cancelled animation is not reported again,
    // and the other view's animation ends normally.
    PlatformClock::advance(1);
    EXPECT_EQ(cancelled.calls, 1);
    EXPECT_EQ(untouched.finished, true);

    // The layer's own removeAllAnimations is the same cancellation.
    Completion viaLayer;
    UIView::animateWithDuration(
        0.5, [&] { other->setHidden(true); }, viaLayer.block());
    other->layer()->removeAllAnimations();
    // No separate run loop call is needed here, as advancing the clock also delivers the pending
    // cancellation.
    PlatformClock::advance(1);
    EXPECT_EQ(viaLayer.finished, false);
    EXPECT_EQ(viaLayer.calls, 1);
}

TEST(UIViewAnimation, WithoutAnimationCompletionsComeOnTheNextTurn) {
    auto view = UIView::create({0, 0, 10, 10});
    Completion done, disabledDone;
    bool enabledInside = true;
    UIView::performWithoutAnimation([&] {
        enabledInside = UIView::areAnimationsEnabled();
        UIView::animateWithDuration(
            2, [&] { view->setAlpha(0.2); }, done.block());
    });
    EXPECT_FALSE(enabledInside);
    EXPECT_TRUE(UIView::areAnimationsEnabled());
    EXPECT_EQ(view->alpha(), 0.2);
    // The clock has not moved, so the 2 seconds were dropped. The completion gets true, because
    // skipping an animation is not cancelling it.
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_EQ(done.finished, true);

    UIView::setAnimationsEnabled(false);
    UIView::animateWithDuration(
        2, [&] { view->setAlpha(0.3); }, disabledDone.block());
    // Animations are enabled again before the turn runs, yet the completion still comes without a
    // wait: the switch counts when the animation is started. Leaving it off would also change
    // later tests.
    UIView::setAnimationsEnabled(true);
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_EQ(disabledDone.finished, true);
}

TEST(UIViewAnimation, TransactionCompletionWaitsForViewAnimations) {
    auto view = UIView::create({0, 0, 10, 10});
    std::vector<std::string> order;
    // Animations started between begin and commit belong to this transaction, and its completion
    // waits for the longest of them.
    CATransaction::begin();
    CATransaction::setCompletionBlock(
        [&] { order.push_back("transaction at " + std::to_string(PlatformClock::now())); });
    UIView::animateWithDuration(
        0.5, [&] { view->setAlpha(0); }, [&](bool) { order.push_back("view"); });
    // An animation that changes no view still holds the transaction for its time.
    UIView::animateWithDuration(
        0.7, [] {}, [&](bool) { order.push_back("empty"); });
    CATransaction::commit();
    double start = PlatformClock::now();
    // 0.6 lies between the two ends at 0.5 and 0.7; the next step reaches 0.8 and passes the
    // second.
    PlatformClock::advance(0.6);
    EXPECT_EQ(order, std::vector<std::string>{"view"});
    PlatformClock::advance(0.2);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[1], "empty");
    // The transaction completes at 0.7, after the completion of the animation that held it.
    // Comparing text with six decimals hides tiny rounding differences.
    EXPECT_EQ(order[2], "transaction at " + std::to_string(start + 0.7));
}

TEST(UIViewAnimation, SpringKeyframeAndTransitionVariants) {
    auto container = UIView::create({0, 0, 100, 100});
    auto first = UIView::create();
    auto old = UIView::create();
    auto last = UIView::create();
    container->addSubview(first);
    container->addSubview(old);
    container->addSubview(last);
    auto replacement = UIView::create();
    Completion spring, keyframes, transition, fromTo;

    // The numbers are the duration, delay, damping, initial velocity and options.
    UIView::animateWithDuration(
        0.4, 0, 0.7, 0.5, 0, [&] { first->setAlpha(0.5); }, spring.block());
    UIView::animateKeyframesWithDuration(
        0.4, 0, UIViewKeyframeAnimationOptionCalculationModeLinear,
        [&] {
            UIView::addKeyframeWithRelativeStartTime(0, 0.5, [&] { last->setAlpha(0.2); });
            UIView::addKeyframeWithRelativeStartTime(0.5, 0.5, [&] { last->setAlpha(0.8); });
        },
        keyframes.block());
    // Both keyframes have already run, in order, so the value is that of the last one although its
    // start lies 0.2 seconds ahead.
    EXPECT_EQ(last->alpha(), 0.8);
    UIView::transitionWithView(
        container, 0.4, UIViewAnimationOptionTransitionCrossDissolve, [&] { container->setTag(3); },
        transition.block());
    UIView::transitionFromView(old, replacement, 0.4, UIViewAnimationOptionTransitionFlipFromLeft,
                               fromTo.block());
    ASSERT_EQ(container->subviews().size(), 3u);
    // The views are swapped when the transition starts: the new one is at index 1 and the old one
    // is detached before any time has passed.
    EXPECT_EQ(container->subviews()[1], replacement);  // took the old view's place
    EXPECT_EQ(old->superview(), nullptr);

    PlatformClock::advance(0.41);
    for (auto* c : {&spring, &keyframes, &transition, &fromTo}) {
        EXPECT_EQ(c->finished, true);
    }
    // Cancelling the transition's view cancels a transition of it.
    Completion cancelled;
    UIView::transitionWithView(
        container, 0.4, 0, [] {}, cancelled.block());
    // The transition's block changed nothing, but the transition still belongs to the container
    // and is cancelled with it.
    container->removeAllAnimations();
    PlatformClock::advance(0.5);
    EXPECT_EQ(cancelled.finished, false);
}

}  // namespace
