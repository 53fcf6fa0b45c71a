/*
 * Covers how a navigation controller changes its stack and what its children, its delegate, its
 * bar and an enclosing tab bar see of it. Most tests start from a shown stack of A with B on top,
 * make one change, and compare the shared log with the expected order of calls. Animated changes
 * end only after the platform clock is advanced, so tests can look at the state during a
 * transition and after it. Interactive pops are driven by progress instead, until they are ended
 * or cancelled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSException.h"
#include "platform/quartz/CATransaction.h"
#include "platform/uikit/UIBarButtonItem.h"
#include "platform/uikit/UIGestureDriver.h"
#include "platform/uikit/UIGestureRecognizer.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UIView.h"
#include "tests/platform/uikit/ControllerTestSupport.h"

namespace {

using Log = std::shared_ptr<EventLog>;

class NavigationControllerTest : public testing::Test {
protected:
    // Members are built in this order: the log has to exist before the controllers that write to
    // it, and A before the stack it is the root of.
    Log log = std::make_shared<EventLog>();
    std::shared_ptr<RecordingViewController> a = RecordingViewController::create("A", log);
    std::shared_ptr<RecordingViewController> b = RecordingViewController::create("B", log);
    std::shared_ptr<UINavigationController> nav = UINavigationController::create(a);
    std::shared_ptr<UIWindow> window;

    void SetUp() override {
        // B goes on before the window is shown, so A's view is not loaded yet. A later pop
        // therefore logs "A viewDidLoad".
        nav->pushViewController(b, false);
        window = showInWindow(nav);
        // Drops the lines from showing the window, so tests see only their own changes.
        log->clear();
    }
    // Copies the lines and then clears the shared vector in place, since the controllers keep
    // writing to that same object.
    EventLog take() {
        EventLog events = *log;
        log->clear();
        return events;
    }
    // Gives a list the element type that viewControllers() returns, so the recording controllers
    // convert and the two compare directly.
    std::vector<UIViewControllerPtr> stack(std::initializer_list<UIViewControllerPtr> list) { return list; }
};

TEST_F(NavigationControllerTest, CompletionOfATransactionAroundAPushRunsAfterTheAnimation) {
    auto c = RecordingViewController::create("C", log);
    bool completed = false;
    // The push must happen between begin and commit for its animation to hold back the completion
    // block.
    CATransaction::begin();
    CATransaction::setCompletionBlock([&] {
        completed = true;
        log->push_back("completion");
    });
    nav->pushViewController(c, true);
    CATransaction::commit();

    // A turn of the main queue alone must not run the completion while the animation is pending.
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_FALSE(completed);
    PlatformClock::advance(UINavigationTransitionDuration / 2);
    EXPECT_FALSE(completed);
    // One and a half durations have now passed in all, beyond the end of the push.
    PlatformClock::advance(UINavigationTransitionDuration);
    EXPECT_TRUE(completed);
    // The completion comes after the pushed controller has appeared.
    auto events = take();
    auto appeared = std::find(events.begin(), events.end(), "C didAppear");
    auto completion = std::find(events.begin(), events.end(), "completion");
    // If C never appeared, the first search gives end(), which is not less than the second, so the
    // check fails then as well.
    EXPECT_LT(appeared, completion);
}

TEST_F(NavigationControllerTest, UnanimatedChangeInsideATransactionCompletesOnTheNextTurn) {
    bool completed = false;
    CATransaction::begin();
    CATransaction::setCompletionBlock([&] { completed = true; });
    nav->popViewControllerAnimated(false);
    CATransaction::commit();
    // The stack has already changed here; only the completion waits for the next turn.
    EXPECT_EQ(nav->topViewController(), a);
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_TRUE(completed);
}

TEST_F(NavigationControllerTest, CancelledInteractivePopLeavesTheStackUnchanged) {
    std::vector<bool> interactionCancelled;
    auto delegate = std::make_shared<RecordingNavigationDelegate>(log);
    nav->setDelegate(delegate);

    ASSERT_TRUE(nav->beginInteractivePop());
    // Kept in a local because the controller gives null once the transition is over, while the
    // checks below still need it.
    auto coordinator = nav->transitionCoordinator();
    ASSERT_NE(coordinator, nullptr);
    EXPECT_TRUE(coordinator->isInteractive());
    coordinator->notifyWhenInteractionChangesUsingBlock(
        [&](const auto& context) { interactionCancelled.push_back(context->isCancelled()); });
    // B has left the list as soon as the pop begins, although the user may still cancel.
    EXPECT_EQ(nav->viewControllers(), stack({a}));
    // B hears of the move to no parent first. A's view loads only now, before the delegate and the
    // appearance calls.
    EXPECT_EQ(take(), (EventLog{"B willMoveToNil", "A viewDidLoad", "willShow A", "B willDisappear",
                                "A willAppear"}));

    // Progress comes from the caller while the pop is interactive, so the five seconds below move
    // nothing and log nothing.
    nav->updateInteractivePop(0.3);
    PlatformClock::advance(5);
    EXPECT_TRUE(take().empty());
    // False cancels: the interaction block runs once with the cancelled flag set, and the way back
    // runs on the clock.
    nav->endInteractivePop(false);
    EXPECT_EQ(interactionCancelled, (std::vector<bool>{true}));
    EXPECT_FALSE(coordinator->isInteractive());
    // The rest of the way back takes the part of the transition already covered.
    PlatformClock::advance(UINavigationTransitionDuration * 0.3 + 0.01);
    EXPECT_EQ(nav->viewControllers(), stack({a, b}));
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(b->parentViewController(), nav);
    EXPECT_EQ(nav->navigationBar()->topItem(), b->navigationItem());
    // A's appearance is undone before B's is restored. B's closing move to its parent answers the
    // move to nil it was told of at the start.
    EXPECT_EQ(take(), (EventLog{"A willDisappear", "A didDisappear", "B willAppear", "B didAppear",
                                "B didMoveToParent"}));
    EXPECT_EQ(b->view()->window(), window);
    EXPECT_EQ(nav->transitionCoordinator(), nullptr);
}

TEST_F(NavigationControllerTest, FinishedInteractivePopEndsLikeAPop) {
    ASSERT_TRUE(nav->beginInteractivePop());
    // Drops the lines logged at the start, leaving only those of the ending.
    take();
    nav->updateInteractivePop(0.6);
    nav->endInteractivePop(true);
    // 0.6 of the way is covered, so 0.4 of the duration remains; the extra 0.01 steps past the
    // end.
    PlatformClock::advance(UINavigationTransitionDuration * 0.4 + 0.01);
    EXPECT_EQ(nav->viewControllers(), stack({a}));
    EXPECT_EQ(take(), (EventLog{"B didDisappear", "A didAppear", "B didMoveToNil"}));
}

TEST_F(NavigationControllerTest, EdgeSwipeDrivesTheInteractivePop) {
    UIGestureDriver driver(window);
    CGFloat y = window->bounds().size.height / 2;
    // Starts 2 points from the left edge, where the swipe is recognised, and at mid-height, well
    // away from the bar.
    EXPECT_TRUE(driver.pan(CGPointMake(2, y), CGPointMake(300, y), 10, 0.2));
    PlatformClock::advance(UINavigationTransitionDuration);
    EXPECT_EQ(nav->viewControllers(), stack({a}));

    // On a stack of one the swipe does nothing.
    driver.pan(CGPointMake(2, y), CGPointMake(300, y), 10, 0.2);
    PlatformClock::advance(UINavigationTransitionDuration);
    EXPECT_EQ(nav->viewControllers(), stack({a}));
}

// Turns down each touch, which is enough to keep the pop from starting.
class RefusingGate : public UIGestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer&, const UITouch&) override { return false; }
};

TEST_F(NavigationControllerTest, ReplacedGestureDelegateDecidesWhetherTheSwipeBegins) {
    auto recognizer = nav->interactivePopGestureRecognizer();
    // Held so that it can be put back below, once the refusing delegate has been tried.
    auto original = recognizer->delegate();
    ASSERT_NE(original, nullptr);
    auto gate = std::make_shared<RefusingGate>();
    recognizer->setDelegate(gate);
    // The pop is started by a direct call with no touch, and still asks the recognizer's delegate
    // first.
    EXPECT_FALSE(nav->beginInteractivePop());
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    recognizer->setDelegate(original);
    // With the original delegate back, a refusal now can only come from the disabled recognizer.
    recognizer->setEnabled(false);
    EXPECT_FALSE(nav->beginInteractivePop());
    recognizer->setEnabled(true);
    // Both obstacles are gone, so the same call succeeds, which shows that each refusal had its
    // own cause.
    EXPECT_TRUE(nav->beginInteractivePop());
}

// A stack that reports the back press instead of popping, as a script-driven stack does.
class ReportingStack : public UINavigationController {
public:
    // The answer given to the bar. False keeps the stack as it is, which is how the test starts.
    bool allowPop = false;
    int asked = 0;
    bool navigationBarShouldPopItem(const std::shared_ptr<UINavigationBar>&,
                                    const std::shared_ptr<UINavigationItem>&) override {
        ++asked;
        return allowPop;
    }
};

TEST(NavigationBackButton, ShouldPopItemDecidesWhetherTheBackPressPops) {
    auto log = std::make_shared<EventLog>();
    auto stack = std::make_shared<ReportingStack>();
    auto root = RecordingViewController::create("Root", log);
    auto top = RecordingViewController::create("Top", log);
    stack->setViewControllers({root, top}, false);
    auto window = showInWindow(stack);

    auto bar = stack->navigationBar();
    // Layout runs first so that the back button's view is in place for the lookup.
    bar->layoutIfNeeded();
    auto backView = bar->backButtonView();
    ASSERT_NE(backView, nullptr);
    EXPECT_TRUE(backView->isBackButton());
    EXPECT_EQ(backView->runtimeClassName(), "_UIButtonBarButton");
    // The back button carries the title of the controller below the top one.
    EXPECT_EQ(backView->title(), "Root");
    EXPECT_EQ(backView->superview()->runtimeClassName(), "_UINavigationBarContentView");

    // The press asks once and is refused, so both controllers stay.
    backView->simulateTap();
    EXPECT_EQ(stack->asked, 1);
    EXPECT_EQ(stack->viewControllers().size(), 2u);

    stack->allowPop = true;
    // The press is reported as handled at once, but the stack is checked only after the pop's
    // animation time.
    EXPECT_TRUE(bar->simulateBackButtonPress());
    PlatformClock::advance(UINavigationTransitionDuration);
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    // With only the root left there is no item to go back to.
    EXPECT_FALSE(bar->simulateBackButtonPress());
}

// Adds the incoming view and keeps the context, but does not finish by itself. The transition
// stays open until the test completes it through that context.
class CustomPushAnimator : public UIViewControllerAnimatedTransitioning {
public:
    std::shared_ptr<UIViewControllerContextTransitioning> context;
    double transitionDuration(const std::shared_ptr<UIViewControllerContextTransitioning>&) override {
        return 1;
    }
    void animateTransition(const std::shared_ptr<UIViewControllerContextTransitioning>& ctx) override {
        context = ctx;
        // The incoming view has to be put into the container by the animator.
        ctx->containerView()->addSubview(ctx->viewForKey(UITransitionContextToViewKey));
    }
};

class AnimatingDelegate : public UINavigationControllerDelegate {
public:
    std::shared_ptr<CustomPushAnimator> animator = std::make_shared<CustomPushAnimator>();
    std::vector<UINavigationControllerOperation> asked;
    // Notes each operation it is asked about. Only a push gets the custom animator; null for
    // others leaves the transition to the navigation controller.
    std::shared_ptr<UIViewControllerAnimatedTransitioning>
    navigationControllerAnimationControllerForOperation(const std::shared_ptr<UINavigationController>&,
                                                        UINavigationControllerOperation operation,
                                                        const UIViewControllerPtr&,
                                                        const UIViewControllerPtr&) override {
        asked.push_back(operation);
        return operation == UINavigationControllerOperation::Push ? animator : nullptr;
    }
};

TEST_F(NavigationControllerTest, DelegateAnimationControllerRunsThePush) {
    auto delegate = std::make_shared<AnimatingDelegate>();
    nav->setDelegate(delegate);
    auto c = RecordingViewController::create("C", log);
    nav->pushViewController(c, true);
    ASSERT_NE(delegate->animator->context, nullptr);
    EXPECT_EQ(delegate->asked, (std::vector{UINavigationControllerOperation::Push}));
    EXPECT_EQ(delegate->animator->context->viewControllerForKey(UITransitionContextFromViewControllerKey), b);
    // The coordinator reports the animator's duration of 1 and not the built-in one.
    EXPECT_EQ(nav->transitionCoordinator()->transitionDuration(), 1);
    // Ten seconds is far past that duration, yet C is still appearing: with a custom animator,
    // completing the context ends the transition, not the clock.
    PlatformClock::advance(10);
    EXPECT_EQ(c->appearState(), UIViewControllerAppearState::Appearing);
    delegate->animator->context->completeTransition(true);
    EXPECT_EQ(c->appearState(), UIViewControllerAppearState::Appeared);

    nav->popViewControllerAnimated(true);
    // The delegate is asked about the pop too, even though it then supplies no animator.
    EXPECT_EQ(delegate->asked.back(), UINavigationControllerOperation::Pop);
}

TEST_F(NavigationControllerTest, PushingAControllerTwiceIsRefused) {
    // B is already on the stack.
    EXPECT_THROW(nav->pushViewController(b, false), NSException);
    EXPECT_THROW(nav->setViewControllers({a, a}, false), NSException);
    auto c = RecordingViewController::create("C", log);
    // C is new to the stack but listed twice, so a list is checked against itself and not only
    // against the present stack.
    EXPECT_THROW(nav->setViewControllers(stack({a, c, b, c}), false), NSException);
    EXPECT_THROW(nav->setViewControllers(stack({c, nullptr}), false), NSException);
    // Each refused call leaves the stack as it was, with no part of the new list applied.
    EXPECT_EQ(nav->viewControllers(), stack({a, b}));
}

TEST_F(NavigationControllerTest, SetViewControllersReplacesTheStack) {
    auto c = RecordingViewController::create("C", log);
    nav->setViewControllers({c}, true);
    EXPECT_EQ(nav->viewControllers(), stack({c}));
    // The joining controller is told first, then the leaving ones from the bottom up. A was
    // covered by B, so it gets no disappear call.
    EXPECT_EQ(take(), (EventLog{"C willMoveToParent", "A willMoveToNil", "B willMoveToNil", "C viewDidLoad",
                                "B willDisappear", "C willAppear"}));
    PlatformClock::advance(UINavigationTransitionDuration);
    // The did calls wait for the animation: appearance first, then the moves out, then the move
    // in.
    EXPECT_EQ(take(), (EventLog{"B didDisappear", "C didAppear", "A didMoveToNil", "B didMoveToNil",
                                "C didMoveToParent"}));
    EXPECT_EQ(nav->navigationBar()->items().size(), 1u);
}

// Only the controllers that leave or join the stack move, wherever the kept ones end up;
// the bar holds the stack's items whatever the change.
TEST_F(NavigationControllerTest, SetViewControllersMovesOnlyTheControllersThatLeaveOrJoin) {
    // The stack to set, by controller name, and the move lines it must log when starting from A
    // with B on top.
    struct Case {
        const char* name;
        std::vector<std::string> stack;
        EventLog moves;
    };
    // In the "bottom dropped" row, A and B become B and C. C joins and A leaves, so both log
    // moves, while B only changes its position and logs none.
    const Case cases[] = {
        {"reordered", {"B", "A"}, {}},
        {"one more on top", {"A", "B", "C"}, {"C willMoveToParent", "C didMoveToParent"}},
        {"top taken off", {"A"}, {"B willMoveToNil", "B didMoveToNil"}},
        {"inserted below the top", {"A", "C", "B"}, {"C willMoveToParent", "C didMoveToParent"}},
        {"bottom dropped, kept one moves down",
         {"B", "C"},
         {"C willMoveToParent", "A willMoveToNil", "A didMoveToNil", "C didMoveToParent"}},
        {"top dropped, kept one moves up",
         {"C", "A"},
         {"C willMoveToParent", "B willMoveToNil", "B didMoveToNil", "C didMoveToParent"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new C each round, so none starts with a parent from the round before.
        auto fresh = RecordingViewController::create("C", log);
        std::map<std::string, UIViewControllerPtr> byName{{"A", a}, {"B", b}, {"C", fresh}};
        // Back to A and B whatever the last row left. The moves this causes are cleared from the
        // log before the row's own change.
        nav->setViewControllers({a, b}, false);
        PlatformClock::advance(UINavigationTransitionDuration);
        log->clear();

        std::vector<UIViewControllerPtr> wanted;
        // Each name in a row must be a key of the map, since a lookup of an unknown one would add
        // a null controller.
        for (const auto& name : c.stack) wanted.push_back(byName[name]);
        nav->setViewControllers(wanted, false);
        PlatformClock::advance(UINavigationTransitionDuration);

        EventLog moves;
        for (const auto& event : take()) {
            // Keeps the four parent calls, such as "C willMoveToParent", and drops the loading and
            // appearance lines.
            if (event.find("Move") != std::string::npos)
                moves.push_back(event);
        }
        EXPECT_EQ(moves, c.moves);
        EXPECT_EQ(nav->viewControllers(), wanted);
        // The bar must hold the very items of the wanted controllers, in stack order.
        std::vector<std::shared_ptr<UINavigationItem>> items;
        for (const auto& vc : wanted) items.push_back(vc->navigationItem());
        EXPECT_EQ(nav->navigationBar()->items(), items);
        for (const auto& [name, vc] : byName) {
            // Those in the new stack have the navigation controller as parent, and those outside
            // have none. An unused C passes because it never joined.
            bool kept = std::find(wanted.begin(), wanted.end(), vc) != wanted.end();
            EXPECT_EQ(vc->parentViewController(), kept ? nav : nullptr) << name;
        }
    }
}

TEST_F(NavigationControllerTest, BarFollowsTheTopItemAndItsButtons) {
    auto bar = nav->navigationBar();
    auto add = UIBarButtonItem::itemWithBarButtonSystemItem(UIBarButtonSystemItem::Add, nullptr);
    int taps = 0;
    auto done =
        UIBarButtonItem::itemWithTitle("Done", UIBarButtonItemStyle::Done, [&](const auto&) { ++taps; });
    b->navigationItem()->setRightBarButtonItems({done, add});
    // The bar takes up the item's new buttons on the next turn, so their views are looked up after
    // it.
    NSRunLoop::mainRunLoop().runPending();

    auto doneView = bar->buttonViewForItem(done);
    auto addView = bar->buttonViewForItem(add);
    ASSERT_NE(doneView, nullptr);
    ASSERT_NE(addView, nullptr);
    // The first right item is the outermost.
    EXPECT_GT(doneView->frame().origin.x, addView->frame().origin.x);
    doneView->simulateTap();
    EXPECT_EQ(taps, 1);
    // A disabled item ignores the tap, so the count stays at 1.
    done->setEnabled(false);
    done->simulateTap();
    EXPECT_EQ(taps, 1);

    // The back view survives layout passes (ids set on it stay).
    auto backView = bar->backButtonView();
    // Set on this view so that a replacement during layout would lose it.
    backView->setAccessibilityIdentifier("back");
    bar->setNeedsLayout();
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->backButtonView(), backView);
    b->navigationItem()->setHidesBackButton(true);
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->backButtonView(), nullptr);

    nav->setNavigationBarHidden(true, true);
    // Both flags report hidden right away, without waiting for the animation.
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(NavigationControllerTest, BarHeightAndLargeTitles) {
    auto bar = nav->navigationBar();
    EXPECT_EQ(bar->preferredHeight(), UINavigationBarContentHeight);
    bar->setPrefersLargeTitles(true);
    // Automatic items take the mode below them; the root's automatic mode is large.
    EXPECT_TRUE(bar->showsLargeTitle());
    // B is still automatic and follows A below it, so A's Never makes B's title small too.
    a->navigationItem()->setLargeTitleDisplayMode(UINavigationItemLargeTitleDisplayMode::Never);
    EXPECT_FALSE(bar->showsLargeTitle());
    // An explicit mode on the top item wins over the one it would take from below.
    b->navigationItem()->setLargeTitleDisplayMode(UINavigationItemLargeTitleDisplayMode::Always);
    EXPECT_TRUE(bar->showsLargeTitle());
    // The mode answers at once, but the bar's frame is checked only after the pending work has
    // run.
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_EQ(bar->frame().size.height, UINavigationBarContentHeight + UINavigationBarLargeTitleHeight);
    EXPECT_EQ(bar->frame().origin.y, PlatformSettings::current().safeAreaTop);
}

// A pushed controller that asks for it hides the tab bar of the enclosing tab controller, and
// popping it brings the bar back.
TEST(NavigationInTabs, HidesBottomBarWhenPushedHidesTheTabBarWhileOnTheStack) {
    auto log = std::make_shared<EventLog>();
    auto root = RecordingViewController::create("Root", log);
    auto nav = UINavigationController::create(root);
    auto tabs = UITabBarController::create();
    tabs->setViewControllers({nav, RecordingViewController::create("Other", log)});
    auto window = showInWindow(tabs);

    auto detail = RecordingViewController::create("Detail", log);
    // Set before the push, so the request is in place when the controller joins the stack.
    detail->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(detail, false);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    nav->popViewControllerAnimated(false);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
}

}  // namespace
