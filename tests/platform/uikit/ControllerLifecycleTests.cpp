/*
 * Records appearance and parent calls of view controllers in one shared log and compares whole
 * sequences, so that order counts as well as presence. Navigation, tab, custom and window
 * containers are each put through changes on screen, and some off screen. Animated transitions run
 * on the platform clock, which the tests advance by hand: the calls up to willAppear come at once
 * and the rest when the duration is over. Most steps call take() to drop what came before, so an
 * expectation covers only what happened since.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/uikit/UIView.h"
#include "tests/platform/uikit/ControllerTestSupport.h"

namespace {

using Log = std::shared_ptr<EventLog>;

class ControllerLifecycleTest : public testing::Test {
protected:
    // Must stay above navDelegate: members are initialised in the order they are declared, and the
    // delegate is given this log.
    Log log = std::make_shared<EventLog>();
    std::shared_ptr<RecordingNavigationDelegate> navDelegate =
        std::make_shared<RecordingNavigationDelegate>(log);

    std::shared_ptr<RecordingViewController> make(const std::string& name) {
        return RecordingViewController::create(name, log);
    }
    // Copies the events and empties the log in place. The controllers and the delegate hold the
    // same log object, so putting a new one in its place would cut them off.
    EventLog take() {
        EventLog events = *log;
        log->clear();
        return events;
    }
};

TEST_F(ControllerLifecycleTest, PushCallsAppearanceInOrderAndEndsWithTheAnimation) {
    auto a = make("A");
    auto nav = UINavigationController::create(a);
    nav->setDelegate(navDelegate);
    auto window = showInWindow(nav);
    // The parent calls come from making the navigation controller. The view is loaded only when
    // the window shows it.
    EXPECT_EQ(take(), (EventLog{"A willMoveToParent", "A didMoveToParent", "A viewDidLoad", "willShow A",
                                "A willAppear", "A didAppear", "didShow A"}));

    auto b = make("B");
    nav->pushViewController(b, true);
    EXPECT_EQ(nav->topViewController(), b);
    // A gets only willDisappear and B only willAppear while the animation runs; B's
    // didMoveToParent waits for the end too.
    EXPECT_EQ(take(), (EventLog{"B willMoveToParent", "B viewDidLoad", "willShow B", "A willDisappear",
                                "B willAppear"}));
    ASSERT_NE(nav->transitionCoordinator(), nullptr);
    EXPECT_TRUE(nav->transitionCoordinator()->isAnimated());
    EXPECT_FALSE(nav->transitionCoordinator()->isInteractive());

    // Stops 0.01 short of the end, where nothing more may have happened. The next step of 0.02
    // goes 0.01 past it and ends the transition.
    PlatformClock::advance(UINavigationTransitionDuration - 0.01);
    EXPECT_TRUE(take().empty());
    PlatformClock::advance(0.02);
    EXPECT_EQ(take(), (EventLog{"A didDisappear", "B didAppear", "B didMoveToParent", "didShow B"}));
    EXPECT_EQ(nav->transitionCoordinator(), nullptr);
    // A's view leaves the window but stays loaded, or viewIfLoaded() would have nothing to answer
    // with.
    EXPECT_EQ(a->viewIfLoaded()->window(), nullptr);
    EXPECT_EQ(b->view()->window(), window);
}

TEST_F(ControllerLifecycleTest, PopCallsAppearanceInOrderAndAnswersThePoppedController) {
    auto a = make("A");
    auto b = make("B");
    auto nav = UINavigationController::create(a);
    nav->pushViewController(b, false);
    nav->setDelegate(navDelegate);
    auto window = showInWindow(nav);
    take();

    EXPECT_EQ(nav->popViewControllerAnimated(true), b);
    // The stack changes at once, while B's view is still animating out; B loses its parent only
    // when the animation ends.
    EXPECT_EQ(nav->viewControllers(), (std::vector<UIViewControllerPtr>{a}));
    // A's view loads only now that A is about to be shown.
    EXPECT_EQ(take(), (EventLog{"B willMoveToNil", "A viewDidLoad", "willShow A", "B willDisappear",
                                "A willAppear"}));
    PlatformClock::advance(UINavigationTransitionDuration);
    EXPECT_EQ(take(), (EventLog{"B didDisappear", "A didAppear", "B didMoveToNil", "didShow A"}));
    EXPECT_EQ(b->parentViewController(), nullptr);
    // A is the root now, and the root can't be popped: the answer is null and the stack stays as
    // it is.
    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr);
}

TEST_F(ControllerLifecycleTest, PopToAndPopToRootAnswerThePoppedControllersBottomFirst) {
    auto a = make("A"), b = make("B"), c = make("C"), d = make("D");
    auto nav = UINavigationController::create(a);
    nav->setViewControllers({a, b, c, d}, false);
    auto window = showInWindow(nav);
    take();

    EXPECT_EQ(nav->popToViewController(b, false), (std::vector<UIViewControllerPtr>{c, d}));
    // Only the top controller was on screen; C leaves without appearance calls.
    EXPECT_EQ(take(), (EventLog{"C willMoveToNil", "D willMoveToNil", "B viewDidLoad", "D willDisappear",
                                "B willAppear", "D didDisappear", "B didAppear", "C didMoveToNil",
                                "D didMoveToNil"}));
    // Going to the controller already on top, or to one that isn't in the stack, pops nothing. The
    // next check confirms it, as B is still there to be popped.
    EXPECT_TRUE(nav->popToViewController(b, false).empty());
    EXPECT_TRUE(nav->popToViewController(make("stranger"), false).empty());
    EXPECT_EQ(nav->popToRootViewControllerAnimated(false), (std::vector<UIViewControllerPtr>{b}));
    EXPECT_EQ(nav->viewControllers(), (std::vector<UIViewControllerPtr>{a}));
}

TEST_F(ControllerLifecycleTest, TabSwitchMovesAppearanceFromTheOldTabToTheNewOne) {
    auto a = make("A"), b = make("B");
    auto tabs = UITabBarController::create();
    // A sits inside a navigation controller, so the calls it gets have to pass through a second
    // container.
    tabs->setViewControllers({UINavigationController::create(a), b});
    auto window = showInWindow(tabs);
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    take();

    tabs->setSelectedIndex(1);
    EXPECT_EQ(take(), (EventLog{"A willDisappear", "B viewDidLoad", "B willAppear", "A didDisappear",
                                "B didAppear"}));
    // Back on the first tab there is no viewDidLoad, as A's view was kept when the tab lost its
    // selection.
    tabs->setSelectedViewController(tabs->viewControllers()[0]);
    EXPECT_EQ(take(), (EventLog{"B willDisappear", "A willAppear", "B didDisappear", "A didAppear"}));
    // There are only two tabs, so index 7 is ignored: the selection stays and no calls are made.
    tabs->setSelectedIndex(7);
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_TRUE(take().empty());
}

TEST_F(ControllerLifecycleTest, ChangesOffScreenMakeNoAppearanceCalls) {
    auto a = make("A"), b = make("B");
    auto nav = UINavigationController::create(a);
    // Without a window an animated push has nothing to animate. It finishes at once, so no
    // coordinator exists and B's didMoveToParent follows directly.
    nav->pushViewController(b, true);
    EXPECT_EQ(nav->transitionCoordinator(), nullptr);
    EXPECT_EQ(take(), (EventLog{"A willMoveToParent", "A didMoveToParent", "B willMoveToParent",
                                "B didMoveToParent"}));
    auto window = showInWindow(nav);
    // Only the top controller is loaded and shown; A, below it, stays unloaded.
    EXPECT_EQ(take(), (EventLog{"B viewDidLoad", "B willAppear", "B didAppear"}));
}

TEST_F(ControllerLifecycleTest, ChangeDuringATransitionEndsTheRunningOneFirst) {
    auto a = make("A"), b = make("B"), c = make("C");
    auto nav = UINavigationController::create(a);
    auto window = showInWindow(nav);
    nav->pushViewController(b, true);
    take();
    nav->pushViewController(c, true);
    // The first three events finish the push of B, without the clock moving. C's push starts only
    // after that, so B has appeared before it is told to disappear.
    EXPECT_EQ(take(), (EventLog{"A didDisappear", "B didAppear", "B didMoveToParent", "C willMoveToParent",
                                "C viewDidLoad", "B willDisappear", "C willAppear"}));
    // The second push runs for its full duration, counted from its own start.
    PlatformClock::advance(UINavigationTransitionDuration);
    EXPECT_EQ(take(), (EventLog{"B didDisappear", "C didAppear", "C didMoveToParent"}));
}

// A container of its own: children whose views it puts on screen appear with it, unless
// it turns automatic forwarding off and drives them itself.
class CustomContainer : public UIViewController {
public:
    explicit CustomContainer(bool forwards) : forwards_(forwards) {}
    bool shouldAutomaticallyForwardAppearanceMethods() const override { return forwards_; }

    // The order gives the log its shape: adding the child sends willMoveToParent, asking for its
    // view loads it, adding the view makes it appear if the parent is on screen, and the parent
    // call closes the sequence.
    void show(const UIViewControllerPtr& child) {
        addChildViewController(child);
        view()->addSubview(child->view());
        child->didMoveToParentViewController(self<UIViewController>());
    }

private:
    bool forwards_;
};

TEST_F(ControllerLifecycleTest, CustomContainerForwardsAppearanceToChildrenOnScreen) {
    auto container = std::make_shared<CustomContainer>(true);
    auto shown = make("Shown");
    auto offscreen = make("Offscreen");
    container->show(shown);
    // Added as a child, but its view is never put into the container's, so it gets no appearance
    // calls when the container is shown.
    container->addChildViewController(offscreen);
    take();

    auto window = showInWindow(container);
    EXPECT_EQ(take(), (EventLog{"Shown willAppear", "Shown didAppear"}));

    // Putting a child's view on screen under a visible parent makes it appear.
    auto late = make("Late");
    container->show(late);
    EXPECT_EQ(take(), (EventLog{"Late willMoveToParent", "Late viewDidLoad", "Late willAppear",
                                "Late didAppear", "Late didMoveToParent"}));
    // Taking the view away is enough to make the child disappear, even though it is still a child
    // of the container.
    late->view()->removeFromSuperview();
    EXPECT_EQ(take(), (EventLog{"Late willDisappear", "Late didDisappear"}));
}

TEST_F(ControllerLifecycleTest, ContainerWithoutForwardingDrivesItsChildren) {
    auto container = std::make_shared<CustomContainer>(false);
    auto child = make("Child");
    container->show(child);
    take();
    auto window = showInWindow(container);
    // The child's view is on screen with the container, yet with forwarding off nobody tells it so
    // until the test does.
    EXPECT_TRUE(take().empty());

    child->beginAppearanceTransition(true, true);
    child->beginAppearanceTransition(true, true);  // already on its way: no second call
    EXPECT_EQ(take(), (EventLog{"Child willAppear"}));
    EXPECT_EQ(child->appearState(), UIViewControllerAppearState::Appearing);
    child->endAppearanceTransition();
    // The transition is already over, so a second end adds no second didAppear.
    child->endAppearanceTransition();
    EXPECT_EQ(take(), (EventLog{"Child didAppear"}));
    child->beginAppearanceTransition(false, false);
    child->endAppearanceTransition();
    EXPECT_EQ(take(), (EventLog{"Child willDisappear", "Child didDisappear"}));
}

TEST_F(ControllerLifecycleTest, WindowRootSwapAndHidingDriveTheRoots) {
    auto a = make("A"), b = make("B");
    auto window = showInWindow(a);
    take();
    // Without animation both halves run inside the call, so the whole exchange is in the log when
    // it returns.
    window->setRootViewController(b);
    EXPECT_EQ(take(), (EventLog{"A willDisappear", "B viewDidLoad", "B willAppear", "A didDisappear",
                                "B didAppear"}));
    EXPECT_EQ(b->view()->frame(), window->bounds());
    window->setHidden(true);
    // Hiding the window makes its root disappear, though B stays the root controller.
    EXPECT_EQ(take(), (EventLog{"B willDisappear", "B didDisappear"}));
}

TEST_F(ControllerLifecycleTest, LayoutPassesReachTheController) {
    class LayoutCounter : public UIViewController {
    public:
        int will = 0, did = 0, safeArea = 0;
        void viewWillLayoutSubviews() override { ++will; }
        void viewDidLayoutSubviews() override { ++did; }
        void viewSafeAreaInsetsDidChange() override { ++safeArea; }
    };
    auto vc = std::make_shared<LayoutCounter>();
    auto nav = UINavigationController::create(vc);
    auto window = showInWindow(nav);
    // How many layout passes are run is left open; what matters is that there was one, and that
    // each "will" has its "did".
    EXPECT_GE(vc->will, 1);
    EXPECT_EQ(vc->will, vc->did);
    EXPECT_GE(vc->safeArea, 1);
    // Under a visible bar the safe area takes in the bar.
    auto bar = nav->navigationBar();
    EXPECT_EQ(vc->view()->safeAreaInsets().top, CGRectGetMaxY(bar->frame()));
    int before = vc->safeArea;
    // Without the bar the safe area shrinks to the device's own top inset. The change reaches the
    // controller with the pending work, so that is run before the counts are compared.
    nav->setNavigationBarHidden(true, false);
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_GT(vc->safeArea, before);
    EXPECT_EQ(vc->view()->safeAreaInsets().top, PlatformSettings::current().safeAreaTop);
}

}  // namespace
