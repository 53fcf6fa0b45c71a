/*
 * Runs layer animations and transactions on a manual clock and compares the order and time of
 * their reports. Delegates and completion blocks write stamped lines into a shared journal;
 * advancing the clock lets due animations start and end and gives the run loop its turn. The
 * transaction tests build on this to show which animations a completion block waits for.
 * CATransaction's stack is static, so each test must leave it at depth 0 for the next. The last
 * tests evaluate timing curves and springs directly, without a clock or layer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/quartz/CABase.h"
#include "platform/quartz/CALayer.h"
#include "platform/quartz/CATransaction.h"

namespace {

// Records what animations report, with the clock time of each report.
struct Journal {
    std::vector<std::string> lines;
    // Time and text go into one string, such as "@0.300 fade finished", so one comparison checks
    // both order and timing. Three decimals also hide tiny rounding errors from adding up clock
    // steps.
    void add(const std::string& what) {
        char at[32];
        std::snprintf(at, sizeof at, "@%.3f ", CACurrentMediaTime());
        lines.push_back(at + what);
    }
};

class RecordingDelegate : public CAAnimationDelegate {
public:
    RecordingDelegate(std::shared_ptr<Journal> journal, std::string name)
        : journal_(std::move(journal)), name_(std::move(name)) {}
    void animationDidStart(const std::shared_ptr<CAAnimation>&) override { journal_->add(name_ + " start"); }
    void animationDidStop(const std::shared_ptr<CAAnimation>&, bool finished) override {
        // The flag separates running to the end from being removed, replaced or losing the layer.
        journal_->add(name_ + (finished ? " finished" : " cancelled"));
    }

private:
    // Shared: reports may still arrive after the test that made the animation is over.
    std::shared_ptr<Journal> journal_;
    std::string name_;
};

class AnimationTest : public testing::Test {
protected:
    // Builds a fade that reports to the journal under the given name. Duration 0 stands for "not
    // set": the animation then takes the duration of the transaction it is added in, 0.25 by
    // default.
    std::shared_ptr<CABasicAnimation> animation(const std::string& name, double duration = 0) {
        auto a = CABasicAnimation::animationWithKeyPath("opacity");
        a->setFromValue(0.0);
        a->setToValue(1.0);
        a->setDuration(duration);
        a->setDelegate(std::make_shared<RecordingDelegate>(journalRef, name));
        return a;
    }
    // Captures the shared pointer and not the fixture, so the block may run even after the fixture
    // is gone.
    std::function<void()> note(const std::string& what) {
        return [journal = journalRef, what] { journal->add(what); };
    }
    // Runs leftover turns while the clock and journal still exist, so that they do not spill into
    // the next test.
    void TearDown() override { NSRunLoop::mainRunLoop().runPending(); }

    // Time stands still until a test advances it, so exact stamps can be expected and no test
    // sleeps.
    ManualClock clock{0};
    std::shared_ptr<Journal> journalRef = std::make_shared<Journal>();
    // Must stay below journalRef: members are initialised in the order they are declared, and this
    // one dereferences it.
    Journal& journal = *journalRef;
};

using Lines = std::vector<std::string>;

TEST_F(AnimationTest, AnAddedAnimationStartsAndEndsOnTheClock) {
    auto layer = CALayer::layer();
    layer->addAnimation(animation("fade", 0.3), "fade");
    EXPECT_EQ(layer->animationKeys(), Lines{"fade"});
    // Stops just short of the end at 0.3, where the start has been reported but the animation is
    // still listed.
    clock.advance(0.29);
    EXPECT_EQ(journal.lines, Lines{"@0.000 fade start"});
    EXPECT_EQ(layer->animationKeys(), Lines{"fade"});
    clock.advance(0.01);
    EXPECT_EQ(journal.lines, (Lines{"@0.000 fade start", "@0.300 fade finished"}));
    // By default an animation leaves the layer when it ends, both from the key list and from
    // lookup.
    EXPECT_TRUE(layer->animationKeys().empty());
    EXPECT_FALSE(layer->animationForKey("fade"));
}

TEST_F(AnimationTest, TheLayerKeepsACopyWithTheTransactionDefaults) {
    auto layer = CALayer::layer();
    // Moves off zero first, so the begin time filled in below cannot be mistaken for an unset one.
    clock.advance(2);
    auto original = animation("a");
    layer->addAnimation(original, "a");
    original->setDuration(10);  // changes after adding do not reach the layer
    auto kept = layer->animationForKey("a");
    ASSERT_TRUE(kept);
    EXPECT_NE(kept, original);
    // The duration was left at 0, so the kept copy shows the transaction default. The begin time
    // is likewise filled in with the time of adding.
    EXPECT_EQ(kept->duration(), 0.25);
    EXPECT_EQ(kept->beginTime(), 2);
    EXPECT_EQ(std::get<double>(std::static_pointer_cast<CABasicAnimation>(kept)->toValue()), 1.0);
    clock.advance(0.25);
    EXPECT_FALSE(layer->animationForKey("a"));
}

TEST_F(AnimationTest, ALaterBeginTimeDelaysStartAndEnd) {
    auto layer = CALayer::layer();
    auto a = animation("late", 0.2);
    a->setBeginTime(CACurrentMediaTime() + 0.5);
    layer->addAnimation(a, "late");
    // One jump passes both moments, yet the reports carry 0.500 and 0.700 (0.5 + 0.2) and not
    // 1.000: each is stamped with the time it was due.
    clock.advance(1);
    EXPECT_EQ(journal.lines, (Lines{"@0.500 late start", "@0.700 late finished"}));
}

TEST_F(AnimationTest, KeptOnCompletionStaysListedAfterItsEnd) {
    auto layer = CALayer::layer();
    auto a = animation("kept", 0.1);
    a->setRemovedOnCompletion(false);
    a->setFillMode(kCAFillModeForwards);
    // Both settings are made before adding, since the layer works on its own copy.
    layer->addAnimation(a, "kept");
    clock.advance(0.2);
    EXPECT_EQ(journal.lines.back(), "@0.100 kept finished");
    EXPECT_EQ(layer->animationKeys(), Lines{"kept"});
    layer->removeAnimationForKey("kept");  // already over: no second report
    clock.advance(0.1);
    EXPECT_EQ(journal.lines.size(), 2u);
    EXPECT_TRUE(layer->animationKeys().empty());
}

TEST_F(AnimationTest, ReplacingAndRemovingStopUnfinished) {
    auto layer = CALayer::layer();
    layer->addAnimation(animation("first", 1), "k");
    clock.advance(0.1);
    // Adding under a key in use cancels the animation there. The cancel is reported before the
    // newcomer starts, both at 0.100.
    layer->addAnimation(animation("second", 1), "k");
    EXPECT_EQ(layer->animationKeys(), Lines{"k"});
    clock.advance(0.1);
    layer->removeAnimationForKey("k");
    EXPECT_TRUE(layer->animationKeys().empty());
    // Goes past the time when either animation would have ended, to show that a cancelled one does
    // not report again.
    clock.advance(2);
    EXPECT_EQ(journal.lines, (Lines{"@0.000 first start", "@0.100 first cancelled", "@0.100 second start",
                                    "@0.200 second cancelled"}));
}

TEST_F(AnimationTest, UnnamedAnimationsAreUnlistedButRemovedWithTheRest) {
    auto layer = CALayer::layer();
    layer->addAnimation(animation("unnamed", 1));
    layer->addAnimation(animation("named", 1), "n");
    layer->addAnimation(animation("other", 1), "o");
    EXPECT_EQ(layer->animationKeys(), (Lines{"n", "o"}));
    EXPECT_FALSE(layer->animationForKey(""));
    // The clock has not moved since the three were added, so none has reported a start. They are
    // still told that they were cancelled, in the order they were added.
    layer->removeAllAnimations();
    EXPECT_TRUE(layer->animationKeys().empty());
    clock.advance(2);
    EXPECT_EQ(journal.lines,
              (Lines{"@0.000 unnamed cancelled", "@0.000 named cancelled", "@0.000 other cancelled"}));
}

TEST_F(AnimationTest, ALayerThatGoesAwayStopsItsAnimations) {
    auto layer = CALayer::layer();
    layer->addAnimation(animation("orphan", 1), "k");
    clock.advance(0.5);
    // Drops the last reference to the layer. The cancel is stamped 0.500, so it comes at once and
    // not at the animation's planned end.
    layer.reset();
    clock.advance(1);
    EXPECT_EQ(journal.lines, (Lines{"@0.000 orphan start", "@0.500 orphan cancelled"}));
}

TEST_F(AnimationTest, CompletionBlockRunsAfterTheDelegate) {
    auto layer = CALayer::layer();
    auto a = animation("a", 0.1);
    a->setCompletion([journal = journalRef](bool finished) {
        journal->add(finished ? "completion YES" : "completion NO");
    });
    layer->addAnimation(a, "a");
    clock.advance(0.1);
    // Both reports fall at the same time; their order is part of the contract.
    EXPECT_EQ(journal.lines, (Lines{"@0.000 a start", "@0.100 a finished", "@0.100 completion YES"}));
}

TEST_F(AnimationTest, GroupCopiesItsMembers) {
    auto group = CAAnimationGroup::animation();
    auto member = animation("member", 1);
    group->setAnimations({member});
    auto copy = std::static_pointer_cast<CAAnimationGroup>(group->copy());
    ASSERT_EQ(copy->animations().size(), 1u);
    // The copy is deep: a different member object with the same values, so later changes to the
    // original member do not reach it.
    EXPECT_NE(copy->animations()[0], member);
    EXPECT_EQ(copy->animations()[0]->duration(), 1);
}

// --- transactions

TEST_F(AnimationTest, TransactionCompletionWaitsForEveryAnimationInIt) {
    auto a = CALayer::layer(), b = CALayer::layer();
    CATransaction::begin();
    // Set before the animations are added, because a block covers what is added after it.
    CATransaction::setCompletionBlock(note("completion"));
    // Its own duration of 0.3 stands, even though the transaction's is changed on the next line.
    a->addAnimation(animation("a", 0.3), "x");
    CATransaction::setAnimationDuration(0.5);
    b->addAnimation(animation("b"), "x");  // takes the transaction's 0.5
    CATransaction::commit();

    clock.advance(0.3);
    EXPECT_EQ(journal.lines.back(), "@0.300 a finished");
    // Reaches 0.499, when one animation is over and the other is a step from its end. The
    // completion must still be silent.
    clock.advance(0.199);
    EXPECT_EQ(journal.lines.back(), "@0.300 a finished");
    clock.advance(0.001);
    EXPECT_EQ(journal.lines, (Lines{"@0.000 a start", "@0.000 b start", "@0.300 a finished",
                                    "@0.500 b finished", "@0.500 completion"}));
    clock.advance(1);
    EXPECT_EQ(journal.lines.size(), 5u);  // once only
}

TEST_F(AnimationTest, TransactionWithoutAnimationsCompletesOnTheNextTurnNotInCommit) {
    CATransaction::begin();
    CATransaction::setCompletionBlock(note("completion"));
    CATransaction::commit();
    journal.add("after commit");
    // The completion was queued by the commit and runs here, after "after commit". Callers can
    // therefore finish their own work after committing before the block is called.
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_EQ(journal.lines, (Lines{"@0.000 after commit", "@0.000 completion"}));
}

TEST_F(AnimationTest, CompletionWaitsForTheCommit) {
    auto layer = CALayer::layer();
    CATransaction::begin();
    CATransaction::setCompletionBlock(note("completion"));
    layer->addAnimation(animation("a", 0.1), "a");
    clock.advance(0.2);  // the animation ends while the transaction is still open
    EXPECT_EQ(journal.lines.back(), "@0.100 a finished");
    CATransaction::commit();
    EXPECT_EQ(journal.lines.back(), "@0.100 a finished");
    // Moves no time but gives the run loop a turn. The stamp is 0.200, the time of the commit, not
    // 0.100 when the animation ended.
    clock.advance(0);
    EXPECT_EQ(journal.lines.back(), "@0.200 completion");
}

TEST_F(AnimationTest, NestedTransactionsEachWaitForWhatWasAddedInside) {
    auto layer = CALayer::layer();
    CATransaction::begin();
    CATransaction::setCompletionBlock(note("outer"));
    CATransaction::setAnimationDuration(0.6);
    layer->addAnimation(animation("outer anim"), "o");
    CATransaction::begin();
    EXPECT_EQ(CATransaction::animationDuration(), 0.6);  // inherited
    CATransaction::setCompletionBlock(note("inner"));
    CATransaction::setAnimationDuration(0.2);
    layer->addAnimation(animation("inner anim"), "i");
    CATransaction::commit();
    // The inner 0.2 went away with the inner commit, and the outer setting shows again. After the
    // outer commit the default of 0.25 is back.
    EXPECT_EQ(CATransaction::animationDuration(), 0.6);
    CATransaction::commit();
    EXPECT_EQ(CATransaction::depth(), 0u);
    EXPECT_EQ(CATransaction::animationDuration(), 0.25);

    clock.advance(1);
    // The inner block runs at 0.2 without waiting for the outer animation; the outer one waits
    // until 0.6, the later of the two ends.
    EXPECT_EQ(journal.lines,
              (Lines{"@0.000 outer anim start", "@0.000 inner anim start", "@0.200 inner anim finished",
                     "@0.200 inner", "@0.600 outer anim finished", "@0.600 outer"}));
}

TEST_F(AnimationTest, OuterCompletionAlsoWaitsForAnimationsOfInnerTransactions) {
    auto layer = CALayer::layer();
    CATransaction::begin();
    CATransaction::setCompletionBlock(note("outer"));
    CATransaction::begin();
    // The outer transaction gets no animation of its own, so whatever delays its completion comes
    // from this one.
    layer->addAnimation(animation("inner anim", 0.4), "i");
    CATransaction::commit();
    CATransaction::commit();
    clock.advance(0.39);
    EXPECT_EQ(journal.lines.back(), "@0.000 inner anim start");
    clock.advance(0.01);
    EXPECT_EQ(journal.lines.back(), "@0.400 outer");
}

TEST_F(AnimationTest, CompletionCoversOnlyAnimationsAddedAfterIt) {
    auto layer = CALayer::layer();
    CATransaction::begin();
    layer->addAnimation(animation("before", 1), "b");
    // The first animation lasts until 1 but was added earlier, so the block waits for the second
    // alone and runs at 0.2.
    CATransaction::setCompletionBlock(note("completion"));
    layer->addAnimation(animation("after", 0.2), "a");
    CATransaction::commit();
    clock.advance(0.5);
    EXPECT_EQ(journal.lines.back(), "@0.200 completion");
}

TEST_F(AnimationTest, RemovedAnimationsEndTheWaitToo) {
    auto layer = CALayer::layer();
    CATransaction::begin();
    CATransaction::setCompletionBlock(note("completion"));
    layer->addAnimation(animation("a", 5), "a");
    CATransaction::commit();
    clock.advance(1);
    // Ends the wait 4 seconds early: a cancelled animation counts as over just like a finished
    // one. The turn given by the next line runs the block.
    layer->removeAnimationForKey("a");
    clock.advance(0);
    EXPECT_EQ(journal.lines, (Lines{"@0.000 a start", "@1.000 a cancelled", "@1.000 completion"}));
}

TEST_F(AnimationTest, RegisteredPendingAnimationsHoldTheCompletion) {
    CATransaction::begin();
    CATransaction::setCompletionBlock(note("completion"));
    // Gives back a function that ends the hold. Code that animates without a CALayer animation can
    // use it to keep the completion waiting.
    auto ended = CATransaction::registerPendingAnimation();
    CATransaction::commit();
    clock.advance(10);
    EXPECT_TRUE(journal.lines.empty());
    ended();
    // No turn was given after the call: releasing the last hold after the commit runs the block
    // right away.
    EXPECT_EQ(journal.lines, Lines{"@10.000 completion"});
    ended();  // a second call does nothing
    EXPECT_EQ(journal.lines.size(), 1u);
    // Outside any transaction there is nothing to hold.
    CATransaction::registerPendingAnimation()();
}

TEST_F(AnimationTest, SettingsOutsideATransactionOpenAnImplicitOne) {
    auto layer = CALayer::layer();
    // No transaction is open, so this first setting opens one. The duration below goes into the
    // same transaction, which is why the depth is 1 and not 2.
    CATransaction::setCompletionBlock(note("implicit"));
    CATransaction::setAnimationDuration(0.3);
    EXPECT_EQ(CATransaction::depth(), 1u);
    layer->addAnimation(animation("a"), "a");
    clock.advance(0);  // the run loop's turn commits it
    EXPECT_EQ(CATransaction::depth(), 0u);
    // The setting of 0.3 ended with the implicit transaction and does not leak into later
    // animations.
    EXPECT_EQ(CATransaction::animationDuration(), 0.25);
    clock.advance(1);
    EXPECT_EQ(journal.lines, (Lines{"@0.000 a start", "@0.300 a finished", "@0.300 implicit"}));
}

TEST_F(AnimationTest, ImplicitTransactionWaitsForExplicitOnesOpenAboveIt) {
    CATransaction::setCompletionBlock(note("implicit"));
    CATransaction::begin();
    // The implicit transaction lies beneath the explicit one and cannot be committed before it, so
    // this turn leaves both open.
    NSRunLoop::mainRunLoop().runPending();  // its turn comes while the explicit one is open
    EXPECT_EQ(CATransaction::depth(), 2u);
    // Closes the explicit transaction and the overdue implicit one with it, taking the depth from
    // 2 to 0. The block still waits for a later turn.
    CATransaction::commit();
    EXPECT_EQ(CATransaction::depth(), 0u);
    clock.advance(0);
    EXPECT_EQ(journal.lines, Lines{"@0.000 implicit"});
}

TEST_F(AnimationTest, UnmatchedCommitIsLoggedAndHarmless) {
    // Must be in place before the commit, or the message would not be captured.
    NSLogCapture log;
    CATransaction::commit();
    EXPECT_TRUE(log.contains("commit without a matching begin"));
    EXPECT_EQ(CATransaction::depth(), 0u);
}

TEST_F(AnimationTest, TransactionTimingFunctionAndDisabledActions) {
    auto layer = CALayer::layer();
    CATransaction::begin();
    EXPECT_FALSE(CATransaction::disableActions());
    CATransaction::setDisableActions(true);
    auto easeIn = CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseIn);
    CATransaction::setAnimationTimingFunction(easeIn);
    layer->addAnimation(animation("a", 1), "a");
    // Has a curve of its own, so the transaction's ease-in must not replace it. The animation
    // before it has none and takes ease-in.
    auto ownCurve = animation("b", 1);
    auto linear = CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionLinear);
    ownCurve->setTimingFunction(linear);
    layer->addAnimation(ownCurve, "b");
    EXPECT_TRUE(CATransaction::disableActions());
    CATransaction::commit();
    // The flag belonged to the committed transaction and falls back to false.
    EXPECT_FALSE(CATransaction::disableActions());
    EXPECT_EQ(layer->animationForKey("a")->timingFunction(), easeIn);
    EXPECT_EQ(layer->animationForKey("b")->timingFunction(), linear);
}

// --- timing functions and springs

TEST(TimingFunction, NamedCurves) {
    auto linear = CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionLinear);
    for (double t : {0.0, 0.1, 0.33, 0.5, 0.9, 1.0}) EXPECT_NEAR(linear->evaluate(t), t, 1e-9);

    for (const char* name :
         {kCAMediaTimingFunctionLinear, kCAMediaTimingFunctionEaseIn, kCAMediaTimingFunctionEaseOut,
          kCAMediaTimingFunctionEaseInEaseOut, kCAMediaTimingFunctionDefault}) {
        auto f = CAMediaTimingFunction::functionWithName(name);
        ASSERT_TRUE(f) << name;
        EXPECT_EQ(f->evaluate(0), 0) << name;
        EXPECT_EQ(f->evaluate(1), 1) << name;
        // Times outside 0 to 1 are held at the ends, so a late or early frame cannot run past the
        // curve.
        EXPECT_EQ(f->evaluate(-3), 0) << name;
        EXPECT_EQ(f->evaluate(7), 1) << name;
    }
    auto easeInOut = CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseInEaseOut);
    EXPECT_NEAR(easeInOut->evaluate(0.5), 0.5, 1e-9);
    // With control points (0.42, 0) and (0.58, 1), x = 0.25 is reached at about s = 0.225, where y
    // = 3s² - 2s³ is 0.152 - 0.023, or about 0.129. Returning the curve parameter instead of y
    // would fail here.
    EXPECT_NEAR(easeInOut->evaluate(0.25), 0.1291, 1e-3);
    EXPECT_NEAR(easeInOut->evaluate(0.25) + easeInOut->evaluate(0.75), 1, 1e-9);  // symmetric
    EXPECT_LT(CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseIn)->evaluate(0.5), 0.5);
    EXPECT_GT(CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseOut)->evaluate(0.5), 0.5);
    // The default curve is not symmetric: at half the time about four fifths of the way is done.
    EXPECT_NEAR(CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionDefault)->evaluate(0.5), 0.8024,
                1e-3);
    // An unknown name gives null and not a fallback curve, so callers must check the result.
    EXPECT_FALSE(CAMediaTimingFunction::functionWithName("bouncy"));
}

TEST(TimingFunction, ControlPointsAndOvershoot) {
    // The first y of 1.6 lies above the target, which pulls the curve past 1. Points 0 and 3 are
    // fixed at (0, 0) and (1, 1).
    auto f = CAMediaTimingFunction::functionWithControlPoints(0.3, 1.6, 0.5, 1);
    EXPECT_EQ(f->controlPointAtIndex(0), CGPointMake(0, 0));
    EXPECT_EQ(f->controlPointAtIndex(1), CGPointMake(0.3, 1.6));
    EXPECT_EQ(f->controlPointAtIndex(2), CGPointMake(0.5, 1));
    EXPECT_EQ(f->controlPointAtIndex(3), CGPointMake(1, 1));
    double peak = 0;
    for (double t = 0; t <= 1; t += 0.01) peak = std::max(peak, f->evaluate(t));
    EXPECT_GT(peak, 1);  // y may leave [0, 1]
    // x is clamped so that the curve stays a function of time.
    auto clamped = CAMediaTimingFunction::functionWithControlPoints(-1, 0, 2, 1);
    EXPECT_EQ(clamped->controlPointAtIndex(1).x, 0);
    EXPECT_EQ(clamped->controlPointAtIndex(2).x, 1);
    // Compares neighbours 0.05 apart: with y control values of 0 and 1 the clamped curve must not
    // fall anywhere.
    for (double t = 0.05; t < 1; t += 0.05) EXPECT_LE(clamped->evaluate(t - 0.05), clamped->evaluate(t));
}

TEST(SpringAnimation, SettlingDurationIsWhenTheSpringStaysNearItsTarget) {
    struct Case {
        double mass, stiffness, damping, velocity;
    };
    // Critical damping is 2 * sqrt(stiffness * mass), which is 20 for the first three: 10 is
    // under-damped, 20 critical and 40 over-damped. The last has a critical value of about 49 and
    // damping of 5, so it swings for long, and it starts with a velocity.
    for (const Case& c :
         std::vector<Case>{{1, 100, 10, 0}, {1, 100, 20, 0}, {1, 100, 40, 0}, {2, 300, 5, 3}}) {
        auto spring = CASpringAnimation::animationWithKeyPath("position");
        spring->setMass(c.mass);
        spring->setStiffness(c.stiffness);
        spring->setDamping(c.damping);
        spring->setInitialVelocity(c.velocity);
        double settle = spring->settlingDuration();
        SCOPED_TRACE(settle);
        EXPECT_GT(settle, 0);
        EXPECT_NEAR(spring->valueAt(0), 0, 1e-12);
        // The spring runs from 0 to a target of 1. From the settling time on it must stay within
        // 0.001 of it, checked for 5 more seconds so that a late swing would be caught.
        for (double t = settle; t < settle + 5; t += 0.01) EXPECT_LT(std::abs(1 - spring->valueAt(t)), 0.001);
        bool outsideJustBefore = false;
        // Guards against a duration that is too long: within the last 0.05 before settling, some
        // sample must still be 0.001 or more away. The lower bound of 0 avoids asking for a
        // negative time.
        for (double t = std::max(0.0, settle - 0.05); t < settle; t += 0.001)
            outsideJustBefore = outsideJustBefore || std::abs(1 - spring->valueAt(t)) >= 0.001;
        EXPECT_TRUE(outsideJustBefore);
    }
    auto under = CASpringAnimation::animationWithKeyPath("position");  // defaults: under-damped
    double peak = 0;
    for (double t = 0; t < 2; t += 0.01) peak = std::max(peak, under->valueAt(t));
    // Going beyond the target shows the under-damping, as a critically damped spring without
    // initial velocity would not pass 1.
    EXPECT_GT(peak, 1);
    // Without stiffness nothing pulls towards the target and the spring would never settle. The
    // duration is then 0, not infinite or NaN.
    under->setStiffness(0);
    EXPECT_EQ(under->settlingDuration(), 0);
}

}  // namespace
