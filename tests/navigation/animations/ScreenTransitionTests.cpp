/*
 * Drives custom push, pop and modal dismissal animations against a real window and navigation
 * stack, on a clock the tests move by hand. The fixture's stack delegate hands out whichever
 * animation controller a test has put in its push or pop slot, so a slot has to be filled before
 * the animated call that needs it. A push is held hidden until it is told of a mount or a time
 * bound runs out, while pops and dismissals start at once. The tests then sample alpha, transform
 * and view order at chosen instants.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "navigation/animations/ScreenAnimationController.h"
#include "navigation/options/CVXEnterExitAnimation.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/quartz/CADisplayLink.h"
#include "platform/quartz/CALayer.h"
#include "platform/runtime/RCTBridge.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTSurfacePresenter.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

namespace {

// Answers the test's animators for pushes and pops.
class ScreenTransitionStackDelegate : public UINavigationControllerDelegate {
public:
    // Push gets the push slot and every other operation the pop slot. A slot that no test has
    // filled hands back a null animator.
    std::shared_ptr<UIViewControllerAnimatedTransitioning>
    navigationControllerAnimationControllerForOperation(const std::shared_ptr<UINavigationController>&,
                                                        UINavigationControllerOperation operation,
                                                        const UIViewControllerPtr&,
                                                        const UIViewControllerPtr&) override {
        return operation == UINavigationControllerOperation::Push ? push : pop;
    }
    std::shared_ptr<ScreenAnimationController> push;
    std::shared_ptr<ScreenAnimationController> pop;
};

// A bridge whose scripts never load: only the mounts of its surfaces matter here.
class ScreenTransitionBridgeDelegate : public RCTBridgeDelegate {
public:
    NSURLPtr sourceURLForBridge(const std::shared_ptr<NSObject>&) override { return nullptr; }
};

// Taking a ScriptValue lets the tests write the options as nested braces, in the shape the scripts
// send them.
std::shared_ptr<CVXEnterExitAnimation> screenTransitionContent(const ScriptValue& json) {
    return CVXEnterExitAnimation::create(json);
}

class ScreenTransitionTest : public testing::Test {
protected:
    // The stack has its delegate before the window shows it, and the closing runPending drains
    // what showing the window queued, so each test starts from a settled stack.
    void SetUp() override {
        window = UIWindow::create(CGRectMake(0, 0, 400, 800));
        root = std::make_shared<UIViewController>();
        stack = UINavigationController::create(root);
        stack->setDelegate(delegate);
        window->setRootViewController(stack);
        window->makeKeyAndVisible();
        NSRunLoop::mainRunLoop().runPending();
    }
    // An enter that moves the incoming screen in from x = 400 over 0.3 s.
    static std::shared_ptr<CVXEnterExitAnimation> slideInContent() {
        return screenTransitionContent(
            {{"enter", {{"translationX", {{"from", 400}, {"to", 0}, {"duration", 300}}}}}});
    }
    // The duration here is in seconds, while the content's own is in milliseconds: 0.3 and 300 are
    // the same length. The last argument is the bridge; with it empty, the tests report mounts
    // themselves through didMountComponentsWithRootTag.
    static std::shared_ptr<ScreenAnimationController> slideIn(double duration = 0.3) {
        return ScreenAnimationController::create(slideInContent(), nullptr, nullptr, duration, {});
    }
    static void advance(double seconds) { PlatformClock::advance(seconds); }
    // Drains the main run loop before moving the clock, unlike advance. frames(0) therefore runs
    // queued work without letting time pass, and frames(6) moves 6/60 = 0.1 s.
    static void frames(int count) {
        NSRunLoop::mainRunLoop().runPending();
        PlatformClock::advance(count * CADisplayLink::kFrameInterval);
    }

    // Declared first so that it is in place before the other members are built and outlives them;
    // the animations read their time from it.
    ManualClock clock{5};
    std::shared_ptr<ScreenTransitionStackDelegate> delegate =
        std::make_shared<ScreenTransitionStackDelegate>();
    std::shared_ptr<UIWindow> window;
    UIViewControllerPtr root;
    std::shared_ptr<UINavigationController> stack;
};

}  // namespace

TEST_F(ScreenTransitionTest, APushWaitsForTheNextMountAndThenMoves) {
    delegate->push = slideIn();
    auto next = std::make_shared<UIViewController>();
    stack->pushViewController(next, true);
    // 0.1 s without a mount, which has to stay below kMountWaitLimit for the push to be still
    // waiting.
    frames(6);
    EXPECT_TRUE(delegate->push->isWaiting());
    EXPECT_EQ(next->view()->alpha(), 0) << "hidden while it waits";
    EXPECT_EQ(next->view()->layer()->transform().m41, 0) << "nothing moved yet";

    delegate->push->didMountComponentsWithRootTag(1);
    EXPECT_FALSE(delegate->push->isWaiting());
    delegate->push->didMountComponentsWithRootTag(11);  // a second mount starts nothing more
    frames(0);
    EXPECT_EQ(next->view()->alpha(), 1) << "visible from the first frame";
    frames(9);  // t = 0.15: halfway
    // The slide is timed from the mount: half of 0.3 s leaves 400 * 0.5 = 200. Had the 0.1 s of
    // waiting counted too, the offset would already be near 67.
    EXPECT_NEAR(next->view()->layer()->transform().m41, 200, 1e-9);
    EXPECT_EQ(stack->topViewController(), next);
    // 19 frames since the mount are about 0.317 s, just past the 0.3 s of the slide.
    frames(10);
    EXPECT_TRUE(CATransform3DIsIdentity(next->view()->layer()->transform()));
}

TEST_F(ScreenTransitionTest, APushWhoseMountNeverComesRunsAfterTheBound) {
    delegate->push = slideIn();
    auto next = std::make_shared<UIViewController>();
    stack->pushViewController(next, true);
    // Checks both sides of the bound: 0.01 s before it the push still waits, and the next 0.02 s
    // end 0.01 s after it.
    advance(ScreenAnimationController::kMountWaitLimit - 0.01);
    EXPECT_TRUE(delegate->push->isWaiting());
    advance(0.02);
    EXPECT_FALSE(delegate->push->isWaiting()) << "the bound started it";
    EXPECT_EQ(next->view()->alpha(), 1);
    // Longer than the 0.3 s slide, so the transition has completed and the screen is a settled
    // child of the stack.
    advance(0.35);
    EXPECT_EQ(next->parentViewController(), stack);
    EXPECT_TRUE(CATransform3DIsIdentity(next->view()->layer()->transform()));
    delegate->push->didMountComponentsWithRootTag(1);  // late: changes nothing
    EXPECT_FALSE(delegate->push->isWaiting());
}

// On the older bridge a push waits for a mount told by the bridge's own UI manager, which
// hears the mounts of every surface of the bridge's host, and no longer than the bound.
TEST_F(ScreenTransitionTest, OnTheBridgeAPushMovesAtTheBridgesNextMountOrAfterTheBound) {
    auto bridgeDelegate = std::make_shared<ScreenTransitionBridgeDelegate>();
    auto bridge = RCTBridge::create(bridgeDelegate);
    bridge->invalidate();  // before the load starts on the main queue
    auto presenter = bridge->host()->surfacePresenter();
    // Both rounds share the bridge and the stack, so the second screen is pushed on top of the
    // first. Each round needs a new controller, since the previous one has already run.
    for (bool mounts : {true, false}) {
        SCOPED_TRACE(mounts ? "a surface mounts" : "no mount comes");
        delegate->push = ScreenAnimationController::create(slideInContent(), nullptr, nullptr, 0.3, bridge);
        auto next = std::make_shared<UIViewController>();
        stack->pushViewController(next, true);
        // Half the bound passes first, so a start seen in the mounting round can only come from
        // the mount.
        advance(ScreenAnimationController::kMountWaitLimit / 2);
        EXPECT_TRUE(delegate->push->isWaiting());
        EXPECT_EQ(next->view()->alpha(), 0) << "hidden while it waits";
        if (mounts) {
            auto surfaceRoot = UIView::create();
            // A fresh tag that has nothing to do with the pushed screen: the mount of an unrelated
            // surface on the host is enough to start the push.
            long rootTag = RCTSurfacePresenter::nextRootTag();
            presenter->mountTree(rootTag, surfaceRoot, nullptr);
            EXPECT_FALSE(delegate->push->isWaiting()) << "the bridge's mount started it";
        } else {
            // Together with the first half this makes the bound less 0.01 s; the next step crosses
            // it by 0.01 s.
            advance(ScreenAnimationController::kMountWaitLimit / 2 - 0.01);
            EXPECT_TRUE(delegate->push->isWaiting());
            advance(0.02);
            EXPECT_FALSE(delegate->push->isWaiting()) << "the bound started it";
        }
        frames(0);
        EXPECT_EQ(next->view()->alpha(), 1) << "visible from the first frame";
        frames(9);  // t = 0.15: halfway
        EXPECT_NEAR(next->view()->layer()->transform().m41, 200, 1e-9);
        advance(0.35);
        EXPECT_EQ(stack->topViewController(), next);
        EXPECT_TRUE(CATransform3DIsIdentity(next->view()->layer()->transform()));
    }
}

TEST_F(ScreenTransitionTest, APopStartsAtOnceWithTheOutgoingScreenOnTop) {
    auto next = std::make_shared<UIViewController>();
    stack->pushViewController(next, false);
    NSRunLoop::mainRunLoop().runPending();
    // The exit gives no start value, so the fade runs from the view's current alpha of 1 down to
    // 0.
    delegate->pop = ScreenReversedAnimationController::create(
        screenTransitionContent({{"exit", {{"alpha", {{"to", 0}, {"duration", 200}}}}}}), nullptr, nullptr,
        0.2, {});
    stack->popViewControllerAnimated(true);
    EXPECT_FALSE(delegate->pop->isWaiting()) << "a pop does not wait for a mount";
    // Read while the pop is running, when both screens lie in the same container. Later subviews
    // are drawn above earlier ones, so the outgoing view must come after the root's.
    auto container = next->view()->superview();
    ASSERT_TRUE(container);
    const auto& order = container->subviews();
    auto rootAt = std::find(order.begin(), order.end(), root->view());
    auto nextAt = std::find(order.begin(), order.end(), next->view());
    EXPECT_LT(rootAt, nextAt) << "the outgoing screen stays above";
    frames(6);  // t = 0.1
    EXPECT_NEAR(next->view()->alpha(), 0.5, 1e-9);
    // 16 frames in all, about 0.267 s, are past the 0.2 s fade.
    frames(10);
    EXPECT_EQ(stack->topViewController(), root);
    EXPECT_EQ(root->view()->alpha(), 1);
}

TEST_F(ScreenTransitionTest, ADismissalWithoutIncomingViewFadesTheModalOut) {
    auto modal = std::make_shared<UIViewController>();
    // A page sheet leaves the presenter's view in the window, so its dismissal has no incoming
    // view to bring back and only the modal can be animated.
    modal->setModalPresentationStyle(UIModalPresentationStyle::PageSheet);
    stack->presentViewController(modal, false, nullptr);
    NSRunLoop::mainRunLoop().runPending();
    auto controller = ScreenReversedAnimationController::create(
        screenTransitionContent({{"exit", {{"alpha", {{"to", 0}, {"duration", 400}}}}}}), nullptr, nullptr,
        0.4, {});
    // Set only after the unanimated presentation, so the controller serves the dismissal alone.
    modal->setTransitioningDelegate(controller);
    bool dismissed = false;
    stack->dismissViewControllerAnimated(true, [&] { dismissed = true; });
    advance(0.2);
    EXPECT_FALSE(dismissed);
    // 0.45 s in all against a fade of 0.4 s; the completion must not have run at the halfway check
    // before it.
    advance(0.25);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(modal->view()->alpha(), 1) << "its alpha is given back afterwards";
}
