/*
 * Tests the transition engine from single transitions up to whole screens. A transition has a
 * delay and a duration; an animator feeds elapsed time to its transitions and applies the
 * resulting transform to its view; a display-link run drives several animators until the longest
 * is done. The first tests use transitions that write to a log, so the order of calls can be
 * compared as text. Later ones build animators from options and read the view instead. The last
 * two cover finding elements by ID and the shared observer of running animations.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "navigation/animations/AnimationObserver.h"
#include "navigation/animations/BaseAnimator.h"
#include "navigation/animations/CVXElementFinder.h"
#include "navigation/animations/CVXInterpolator.h"
#include "navigation/animations/CVXScreenTransitionsCreator.h"
#include "navigation/animations/DisplayLinkAnimator.h"
#include "navigation/animations/ElementAnimator.h"
#include "navigation/animations/ElementBaseTransition.h"
#include "navigation/options/CVXEnterExitAnimation.h"
#include "navigation/options/Interpolators/LinearInterpolator.h"
#include "navigation/options/TransitionOptions.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/quartz/CADisplayLink.h"
#include "platform/quartz/CALayer.h"
#include "platform/runtime/RCTComponentViews.h"
#include "platform/runtime/RCTViewTree.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"

namespace {

// Records every call it gets, as "p<progress>" and "end", into a shared log.
class EngineRecordedTransition : public ElementBaseTransition {
public:
    // The log is borrowed, not owned: it belongs to the fixture and must outlive the transition.
    // The base gets no view, since nothing here reads one.
    EngineRecordedTransition(std::string name, double startDelay, double duration,
                             std::vector<std::string>* log)
        : ElementBaseTransition(nullptr, startDelay, duration, std::make_shared<LinearInterpolator>()),
          name_(std::move(name)),
          log_(log) {}
    CATransform3D animateWithProgress(double progress) override {
        char text[32];
        std::snprintf(text, sizeof text, "%s p%.3f", name_.c_str(), progress);
        log_->push_back(text);
        // A shift equal to the progress, so the view's m41 tells which progress was applied.
        return CATransform3DMakeTranslation(progress, 0, 0);
    }
    void end() override { log_->push_back(name_ + " end"); }

private:
    std::string name_;
    std::vector<std::string>* log_;
};

class AnimationEngineTest : public testing::Test {
protected:
    std::shared_ptr<BaseAnimator> animatorWith(std::vector<std::shared_ptr<DisplayLinkAnimation>> animations,
                                               std::shared_ptr<UIView> view = nullptr) {
        // Empty options make no transitions of their own; the given list then takes their place.
        auto animator = ElementAnimator::create(TransitionOptions(), std::move(view), nullptr);
        animator->setAnimations(std::move(animations));
        return animator;
    }
    std::shared_ptr<DisplayLinkAnimation> recorded(const std::string& name, double delay, double duration) {
        return std::make_shared<EngineRecordedTransition>(name, delay, duration, &log);
    }
    // Runs the frame due now (frame 0 of a new run), then `frames` more.
    static void frames(int count) {
        NSRunLoop::mainRunLoop().runPending();
        if (count > 0)
            PlatformClock::advance(count * CADisplayLink::kFrameInterval);
    }
    // Empties the log as it reads it, so each expectation sees only the calls since the last
    // take().
    std::vector<std::string> take() { return std::exchange(log, {}); }

    ManualClock clock{10};
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

std::shared_ptr<TransitionOptions> transitionOptionsFrom(const ScriptValue& json) {
    return TransitionOptions::create(json);
}

}  // namespace

TEST_F(AnimationEngineTest, ATransitionWaitsRunsInsideItsWindowAndEndsOnce) {
    auto view = UIView::create(CGRectMake(0, 0, 10, 10));
    auto animator = animatorWith({recorded("a", 0.1, 0.2)}, view);
    // Delay plus duration: 0.1 + 0.2.
    EXPECT_NEAR(animator->maxDuration(), 0.3, 1e-12);
    // Exactly at the delay still counts as waiting; the window opens only after it.
    animator->updateAnimations(0.1);
    EXPECT_TRUE(take().empty()) << "nothing until the delay has passed";
    // (0.2 − 0.1) / 0.2 = 0.5: progress is counted from the end of the delay.
    animator->updateAnimations(0.2);
    EXPECT_EQ(take(), Log{"a p0.500"});
    EXPECT_EQ(view->layer()->transform().m41, 0.5) << "the transition's transform";
    // Past the end the progress is held at 1 and not 1.05, and the last update comes before the
    // end call.
    animator->updateAnimations(0.31);
    EXPECT_EQ(take(), (Log{"a p1.000", "a end"}));
    animator->updateAnimations(0.4);
    // An explicit end must not end the transition a second time.
    animator->end();
    EXPECT_TRUE(take().empty()) << "a finished transition is not asked again";
}

TEST_F(AnimationEngineTest, ARunStartsOnceUpdatesAtItsLengthAndCompletesOnce) {
    auto first = animatorWith({recorded("a", 0, 0.11)});
    auto second = animatorWith({recorded("b", 0, 0.21)});
    // 99 is far longer than either animator, so using it would show at once in the duration and in
    // a missing completion.
    auto run = DisplayLinkAnimator::create({first, second}, 99);
    EXPECT_DOUBLE_EQ(run->duration(), 0.21) << "the longest animator, not the argument";
    run->setOnStart([this] { log.push_back("start"); });
    run->setCompletion([this] { log.push_back("done"); });
    run->start();
    frames(0);
    EXPECT_EQ(take(), Log{"start"}) << "time zero: nothing is inside its window yet";
    // Up to t = 6/60 = 0.1 s, still short of a's 0.11; these calls are thrown away.
    frames(6);
    take();
    frames(1);  // t = 7/60: past a's end
    // 7/60 = 0.1167 s is past 0.11, so a finishes, while b stands at 0.1167 / 0.21 = 0.556.
    EXPECT_EQ(take(), (Log{"a p1.000", "a end", "b p0.556"}))
        << "the ended animator does not keep the next one from this frame";
    frames(5);
    // Frames 8 to 12; the last is at 0.2 s, just before b's 0.21.
    EXPECT_EQ(take().size(), 5u) << "b alone";
    frames(1);  // t = 13/60: past the run's length, updated at the length itself
    EXPECT_EQ(take(), (Log{"b p1.000", "b end", "done"}));
    frames(10);
    EXPECT_TRUE(take().empty()) << "the display link stopped";
    // The run lets go of its animators when it completes.
    EXPECT_FALSE(run->activeAnimators().has_value());
}

TEST_F(AnimationEngineTest, ARunWithNothingToAnimateEndsOnItsFirstFrame) {
    // The longest animator lasts 0, and that replaces the 0.3 given here, so the run is over on
    // frame 0. Start is still reported before completion.
    auto run = DisplayLinkAnimator::create({animatorWith({})}, 0.3);
    run->setOnStart([this] { log.push_back("start"); });
    run->setCompletion([this] { log.push_back("done"); });
    run->start();
    frames(0);
    EXPECT_EQ(take(), (Log{"start", "done"}));
}

TEST_F(AnimationEngineTest, ElementTransitionsReadMissingValuesFromTheViewWhenMade) {
    auto view = UIView::create(CGRectMake(40, 70, 100, 50));
    view->setAlpha(0.4);
    // Durations are in milliseconds. Each entry leaves out one end, which the view fills in: alpha
    // starts from 0.4, x ends at 40 and scaleX starts from 1.
    auto options = transitionOptionsFrom({{"alpha", {{"to", 1}, {"duration", 200}}},
                                          {"x", {{"from", 0}, {"duration", 200}}},
                                          {"scaleX", {{"to", 3}, {"duration", 200}}},
                                          {"rotationX", {{"to", 90}}},
                                          {"y", {{"duration", 200}}}});
    auto animator = ElementAnimator::create(*options, view, nullptr);
    view->setAlpha(0.9);  // read when made, not when run
    EXPECT_EQ(animator->animations().size(), 3u)
        << "rotationX never animates; a duration alone makes nothing";
    EXPECT_NEAR(animator->maxDuration(), 0.2, 1e-12);

    animator->updateAnimations(0.1);
    // Halfway from 0.4 to 1. Starting from the later 0.9 would give 0.95.
    EXPECT_NEAR(view->alpha(), 0.7, 1e-12);
    CATransform3D half = view->layer()->transform();
    // Halfway from 0 to 40 is 20, which is 20 left of the view's own place; the scale of 2 at that
    // moment turns −20 into −40.
    EXPECT_NEAR(half.m41, (20 - 40) * 2, 1e-9) << "x: (v − to), scaled by the scale before it";
    EXPECT_NEAR(half.m11, 2, 1e-12) << "scaleX from 1 to 3";
    animator->updateAnimations(0.2);
    EXPECT_NEAR(view->alpha(), 1, 1e-12);
    EXPECT_EQ(view->layer()->transform().m41, 0) << "x ends at the view's own place";
    EXPECT_EQ(view->layer()->transform().m11, 3);
}

TEST_F(AnimationEngineTest, CurvesEaseNumbersButNotColours) {
    auto options = transitionOptionsFrom(
        {{"translationY", {{"to", 100}, {"duration", 1000}, {"interpolation", {{"type", "accelerate"}}}}}});
    auto view = UIView::create(CGRectMake(0, 0, 10, 10));
    auto animator = ElementAnimator::create(*options, view, nullptr);
    animator->updateAnimations(0.5);
    // Accelerate squares the progress: 0.5² = 0.25 of 100.
    EXPECT_NEAR(view->layer()->transform().m42, 25, 1e-9);
    animator->updateAnimations(1);
    EXPECT_EQ(view->layer()->transform().m42, 100);

    // Colours take the raw progress and the colour blend's own easing; nil is clear.
    CGFloat r, g, b, a;
    CVXInterpolator::fromColor(nullptr, UIColor::colorWithRed(1, 1, 1, 1), 0.5)->getRed(&r, &g, &b, &a);
    // 1 − 0.5⁴ = 0.9375, starting from an alpha of 0 for the missing colour.
    EXPECT_NEAR(a, 0.9375, 1e-9);
    EXPECT_EQ(CVXInterpolator::fromColor(UIColor::redColor(), nullptr, 1)->alphaComponent(), 0);
}

TEST_F(AnimationEngineTest, TheScreenAnimatorsComeEnterExitThenElements) {
    auto from = std::make_shared<UIViewController>();
    auto to = std::make_shared<UIViewController>();
    auto onlyExit = CVXEnterExitAnimation::create(ScriptValue{{"exit", {{"alpha", {{"to", 0}}}}}});
    auto animators =
        CVXScreenTransitionsCreator::createTransitionsFromVC(from, to, nullptr, *onlyExit, nullptr);
    // ASSERT, because the lines below index into the list.
    ASSERT_EQ(animators.size(), 2u);
    EXPECT_EQ(animators[0]->view(), to->view());
    EXPECT_TRUE(animators[0]->animations().empty()) << "the enter animator is made even with nothing to do";
    EXPECT_EQ(animators[1]->view(), from->view());
    EXPECT_EQ(animators[1]->animations().size(), 1u);

    // The two sides differ: an enter animator is made even when empty, but without exit options
    // the leaving screen gets none, so one remains.
    auto noExit = CVXEnterExitAnimation::create(ScriptValue{{"enter", {{"alpha", {{"from", 0}}}}}});
    EXPECT_EQ(
        CVXScreenTransitionsCreator::createTransitionsFromVC(from, to, nullptr, *noExit, nullptr).size(), 1u);
}

TEST(ElementFinderTest, FindsTheFirstMatchDepthFirstViewBeforeSubviews) {
    auto element = [](const char* nativeId) {
        auto view = RCTViewComponentView::create();
        RCTViewNode node;
        if (nativeId)
            node.nativeID = nativeId;
        view->updateProps(node);
        return view;
    };
    auto root = element(nullptr);
    auto first = element("a");
    auto inner = element("b");
    auto outerB = element("b");
    auto sameIdChild = element("a");
    // The tree is root → first "a" → (inner "b", "a"), followed by a second "b" directly under
    // root.
    first->addSubview(inner);
    first->addSubview(sameIdChild);
    root->addSubview(first);
    root->addSubview(outerB);
    EXPECT_EQ(CVXElementFinder::findElementForId("a", root), first) << "a view before its subviews";
    // The inner "b" lies deeper than the other one but is reached first, because a subtree is
    // searched completely before its next sibling. A search level by level would return outerB.
    EXPECT_EQ(CVXElementFinder::findElementForId("b", root), inner) << "depth first";
    EXPECT_EQ(CVXElementFinder::findElementForId("c", root), nullptr);
    EXPECT_EQ(CVXElementFinder::findElementForId("", root), nullptr);
}

TEST(AnimationObserverTest, EndRunsTheRegisteredBlocksOnce) {
    auto& observer = AnimationObserver::sharedObserver();
    std::vector<int> ran;
    // The observer is shared by the whole process, so this ends whatever an earlier test may have
    // left running.
    observer.endAnimation();
    EXPECT_FALSE(observer.isAnimating());
    observer.beginAnimation();
    EXPECT_TRUE(observer.isAnimating());
    // The blocks refer to the local ran, so they must have been run and dropped before the test
    // returns.
    observer.registerAnimationEndedBlock([&] { ran.push_back(1); });
    observer.registerAnimationEndedBlock([&] { ran.push_back(2); });
    observer.endAnimation();
    EXPECT_FALSE(observer.isAnimating());
    // The blocks are cleared when they run; otherwise this second end would append 1 and 2 again.
    observer.endAnimation();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}
