/*
 * Drives modal presentation and dismissal from a root controller shown in a window, and checks who
 * presents whom, whose view is in the window and in what order appearance events arrive. The
 * recording controllers and the sheet delegate write to one shared event log, so a single list
 * shows how their callbacks interleave. Tests empty that log between steps, which makes each
 * comparison cover just the latest step. Unanimated calls are checked straight after they return,
 * while animated ones are finished by advancing the platform clock or, with a custom animator, by
 * completing the transition context by hand.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSLog.h"
#include "platform/uikit/UIPresentationController.h"
#include "platform/uikit/UIView.h"
#include "tests/platform/uikit/ControllerTestSupport.h"

namespace {

using Log = std::shared_ptr<EventLog>;

// Members are initialised in the order they are declared: the log first, because the root
// controller takes it, then the root, because showing the window needs it. Reordering them would
// hand an unset pointer to the next initialiser.
class PresentationTest : public testing::Test {
protected:
    Log log = std::make_shared<EventLog>();
    std::shared_ptr<RecordingViewController> root = RecordingViewController::create("Root", log);
    std::shared_ptr<UIWindow> window = showInWindow(root);

    // The style defaults to full screen, which takes the presenter's view out of the window. Tests
    // that need the presenter to stay visible pass another style.
    std::shared_ptr<RecordingViewController> make(
        const std::string& name, UIModalPresentationStyle style = UIModalPresentationStyle::FullScreen) {
        auto vc = RecordingViewController::create(name, log);
        vc->setModalPresentationStyle(style);
        return vc;
    }
    // Copies the events before clearing the log in place. The log object itself must stay the same
    // one, since the controllers and delegates hold pointers to it.
    EventLog take() {
        EventLog events = *log;
        log->clear();
        return events;
    }
    // Showing the root in the fixture's window happens before this point, so whatever it logged is
    // dropped and tests start from an empty log.
    void SetUp() override { take(); }
};

TEST_F(PresentationTest, FullScreenPresentationTakesThePresenterOffScreenUntilDismissed) {
    auto modal = make("Modal");
    bool presented = false;
    root->presentViewController(modal, true, [&] { presented = true; });
    EXPECT_TRUE(modal->isBeingPresented());
    EXPECT_EQ(root->presentedViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), root);
    // The modal's view is loaded by the presentation itself, and both "will" events are logged
    // before the clock has moved.
    EXPECT_EQ(take(), (EventLog{"Modal viewDidLoad", "Root willDisappear", "Modal willAppear"}));

    // The clock stops 0.01 short of the duration and then moves by 0.02, ending 0.01 past it. The
    // completion is therefore pinned from both sides: not run just before the end, run just after
    // it.
    PlatformClock::advance(UIModalTransitionDuration - 0.01);
    EXPECT_FALSE(presented);
    PlatformClock::advance(0.02);
    EXPECT_TRUE(presented);
    EXPECT_FALSE(modal->isBeingPresented());
    EXPECT_EQ(take(), (EventLog{"Root didDisappear", "Modal didAppear"}));
    EXPECT_EQ(root->view()->window(), nullptr);
    EXPECT_EQ(modal->view()->window(), window);

    bool dismissed = false;
    modal->dismissViewControllerAnimated(true, [&] { dismissed = true; });
    EXPECT_TRUE(modal->isBeingDismissed());
    EXPECT_EQ(take(), (EventLog{"Modal willDisappear", "Root willAppear"}));
    // The presenter's view is back in the window as soon as the dismissal starts, before any time
    // passes, so that it is there to be revealed during the animation.
    EXPECT_EQ(root->view()->window(), window);
    PlatformClock::advance(UIModalTransitionDuration);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(take(), (EventLog{"Modal didDisappear", "Root didAppear"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(modal->presentingViewController(), nullptr);
    EXPECT_EQ(modal->view()->window(), nullptr);
    // The view has to end up directly under the window again, not inside a container that belonged
    // to the transition.
    EXPECT_EQ(root->view()->superview(), window);
}

// Root logs nothing here because its view never leaves the window. The Automatic style given to
// the sheet is resolved to PageSheet by its presentation controller.
TEST_F(PresentationTest, SheetLeavesThePresenterOnScreen) {
    auto sheet = make("Sheet", UIModalPresentationStyle::Automatic);
    root->presentViewController(sheet, false);
    EXPECT_EQ(take(), (EventLog{"Sheet viewDidLoad", "Sheet willAppear", "Sheet didAppear"}));
    EXPECT_EQ(root->view()->window(), window);
    EXPECT_EQ(sheet->presentationController()->presentationStyle(), UIModalPresentationStyle::PageSheet);
}

// Root presents only the navigation controller, yet the controllers inside the stack report Root
// as their presenter too, including First, which is covered by Top.
TEST_F(PresentationTest, ChildrenOfAPresentedControllerSeeItsPresenter) {
    auto top = make("Top");
    auto nav = UINavigationController::create(make("First"));
    nav->pushViewController(top, false);
    root->presentViewController(nav, false);

    EXPECT_EQ(nav->presentingViewController(), root);
    EXPECT_EQ(top->presentingViewController(), root);
    EXPECT_EQ(nav->viewControllers()[0]->presentingViewController(), root);
    EXPECT_EQ(root->presentingViewController(), nullptr);
    EXPECT_EQ(root->presentedViewController(), nav);
}

// Child presents nothing itself, so the dismissal falls to the navigation controller that contains
// it, which Root presented.
TEST_F(PresentationTest, DismissalSentToAChildDismissesWhatItsPresenterPresents) {
    auto child = make("Child");
    auto nav = UINavigationController::create(child);
    // This controller does not come from make(), so the style is set by hand. Full screen is what
    // makes Root disappear and later log its return.
    nav->setModalPresentationStyle(UIModalPresentationStyle::FullScreen);
    root->presentViewController(nav, false);
    take();

    bool done = false;
    child->dismissViewControllerAnimated(true, [&] { done = true; });
    EXPECT_TRUE(nav->isBeingDismissed());
    PlatformClock::advance(UIModalTransitionDuration);
    EXPECT_TRUE(done);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // The navigation controller is not a recording one and leaves no entries. The Child lines show
    // that it passes its own appearance changes on to the controller it displays.
    EXPECT_EQ(take(),
              (EventLog{"Child willDisappear", "Root willAppear", "Child didDisappear", "Root didAppear"}));
}

// Builds the chain Root, First, Second and dismisses from the bottom. Both links must be cleared,
// not just the one held by Root.
TEST_F(PresentationTest, DismissingThePresenterTakesTheWholeChainAway) {
    auto first = make("First");
    auto second = make("Second");
    root->presentViewController(first, false);
    first->presentViewController(second, false);
    EXPECT_EQ(second->presentingViewController(), first);
    take();

    root->dismissViewControllerAnimated(false);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(first->presentedViewController(), nullptr);
    // First was off screen under Second: only Second and Root change.
    EXPECT_EQ(take(),
              (EventLog{"Second willDisappear", "Root willAppear", "Second didDisappear", "Root didAppear"}));
}

// Inner sits inside a navigation controller that is the window's root, so a full-screen
// presentation asked of Inner is carried out by the navigation controller, and both ends of the
// link name it.
TEST_F(PresentationTest, PresentingFromAChildPresentsFromTheOutermostController) {
    auto inner = make("Inner");
    auto nav = UINavigationController::create(inner);
    window->setRootViewController(nav);
    auto modal = make("Modal");
    inner->presentViewController(modal, false);
    EXPECT_EQ(nav->presentedViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), nav);
}

// Uses the same nesting as the test above, but Inner defines a presentation context and the modal
// asks for a current-context style. The search for a presenter then stops at Inner, and the outer
// navigation controller presents nothing.
TEST_F(PresentationTest, CurrentContextStylesPresentFromTheControllerThatDefinesTheContext) {
    auto inner = make("Inner");
    auto nav = UINavigationController::create(inner);
    window->setRootViewController(nav);
    inner->setDefinesPresentationContext(true);
    auto over = make("Over", UIModalPresentationStyle::OverCurrentContext);
    inner->presentViewController(over, false);
    EXPECT_EQ(over->presentingViewController(), inner);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
}

TEST_F(PresentationTest, PresentingWhileAlreadyPresentingLogsAndKeepsTheFirst) {
    // The capture has to exist before the refused call so that the message logged by that call is
    // caught.
    NSLogCapture capture;
    auto first = make("First");
    auto second = make("Second");
    bool secondDone = false;
    root->presentViewController(first, false);
    // A refused presentation leaves the first link intact and does not run the completion passed
    // with it, so callers cannot count on that callback.
    root->presentViewController(second, false, [&] { secondDone = true; });
    EXPECT_EQ(root->presentedViewController(), first);
    EXPECT_FALSE(secondDone);
    EXPECT_TRUE(capture.contains("which is already presenting"));
}

// The dismissal is animated and the clock is never advanced, so it is still in progress when Root
// presents again. The new presentation has to finish it first; otherwise Root would count as
// already presenting and Second would be refused.
TEST_F(PresentationTest, PresentingOverADismissalInProgressEndsTheDismissalFirst) {
    auto first = make("First");
    auto second = make("Second");
    root->presentViewController(first, false);
    first->dismissViewControllerAnimated(true);
    root->presentViewController(second, false);
    EXPECT_EQ(root->presentedViewController(), second);
    EXPECT_EQ(first->presentingViewController(), nullptr);
}

// Writes its callbacks to the same log as the controllers, so tests can check where they fall
// among the appearance events.
class SheetDelegate : public UIAdaptivePresentationControllerDelegate {
public:
    explicit SheetDelegate(Log log) : log_(std::move(log)) {}
    void presentationControllerWillDismiss(const std::shared_ptr<UIPresentationController>&) override {
        log_->push_back("willDismiss");
    }
    // Reads the title through the presentation controller, so that object must still refer to its
    // presented controller after the dismissal has ended.
    void presentationControllerDidDismiss(const std::shared_ptr<UIPresentationController>& pc) override {
        log_->push_back("didDismiss " + pc->presentedViewController()->title());
    }
    void presentationControllerDidAttemptToDismiss(
        const std::shared_ptr<UIPresentationController>&) override {
        log_->push_back("didAttemptToDismiss");
    }

private:
    Log log_;
};

TEST_F(PresentationTest, SwipeOnASheetDismissesItAndTellsTheDelegateAfterwards) {
    auto sheet = make("Sheet", UIModalPresentationStyle::PageSheet);
    auto delegate = std::make_shared<SheetDelegate>(log);
    // The presentation controller is available before anything is presented, which lets the
    // delegate be in place for the whole life of the sheet.
    sheet->presentationController()->setDelegate(delegate);
    root->presentViewController(sheet, false);
    take();

    EXPECT_TRUE(sheet->presentationController()->simulateSwipeToDismiss());
    // The delegate hears of the dismissal before the sheet starts to disappear. Root is absent
    // from the log because a page sheet leaves it on screen.
    EXPECT_EQ(take(), (EventLog{"willDismiss", "Sheet willDisappear"}));
    PlatformClock::advance(UIModalTransitionDuration);
    // The final delegate call comes after the sheet's own didDisappear, once the clock has covered
    // the whole transition.
    EXPECT_EQ(take(), (EventLog{"Sheet didDisappear", "didDismiss Sheet"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(PresentationTest, SwipeIsRefusedWhenTheShownControllerIsModalInPresentation) {
    auto screen = make("Screen");
    auto nav = UINavigationController::create(screen);
    nav->setModalPresentationStyle(UIModalPresentationStyle::FormSheet);
    auto delegate = std::make_shared<SheetDelegate>(log);
    nav->presentationController()->setDelegate(delegate);
    root->presentViewController(nav, false);
    // The flag is set on the screen inside the stack, not on the presented navigation controller,
    // so the swipe has to consult the controller being shown.
    screen->setModalInPresentation(true);
    take();

    EXPECT_FALSE(nav->presentationController()->simulateSwipeToDismiss());
    // A refused swipe produces the attempt callback alone: no willDismiss and no appearance
    // events.
    EXPECT_EQ(take(), (EventLog{"didAttemptToDismiss"}));
    EXPECT_EQ(root->presentedViewController(), nav);

    // A full-screen modal cannot be swiped at all.
    screen->setModalInPresentation(false);
    // Root must be free before Full is presented, since a controller that is already presenting
    // refuses another one.
    root->dismissViewControllerAnimated(false);
    auto full = make("Full");
    root->presentViewController(full, false);
    take();
    EXPECT_FALSE(full->presentationController()->simulateSwipeToDismiss());
    EXPECT_TRUE(take().empty());
}

// An animation controller that hands itself out and ends its transitions when told.
class ManualAnimator : public UIViewControllerAnimatedTransitioning,
                       public UIViewControllerTransitioningDelegate,
                       public std::enable_shared_from_this<ManualAnimator> {
public:
    // Holds the context of the latest transition so that the test can finish it. A dismissal
    // replaces the one kept from the presentation.
    std::shared_ptr<UIViewControllerContextTransitioning> context;
    int ended = 0;
    bool endedCompleted = false;

    double transitionDuration(const std::shared_ptr<UIViewControllerContextTransitioning>&) override {
        return 0.25;
    }
    // Only stores the context and places the incoming view; it does not complete the transition,
    // so that stays open until the test does so. The incoming view is null when the presenter's
    // view never left the window, hence the check.
    void animateTransition(const std::shared_ptr<UIViewControllerContextTransitioning>& ctx) override {
        context = ctx;
        if (auto to = ctx->viewForKey(UITransitionContextToViewKey))
            ctx->containerView()->addSubview(to);
    }
    void animationEnded(bool completed) override {
        ++ended;
        endedCompleted = completed;
    }
    // Returning shared_from_this() requires the animator to be owned by a shared_ptr already,
    // which is why the test creates it with make_shared.
    std::shared_ptr<UIViewControllerAnimatedTransitioning> animationControllerForPresentedController(
        const UIViewControllerPtr&, const UIViewControllerPtr&, const UIViewControllerPtr&) override {
        return shared_from_this();
    }
    std::shared_ptr<UIViewControllerAnimatedTransitioning> animationControllerForDismissedController(
        const UIViewControllerPtr&) override {
        return shared_from_this();
    }
};

TEST_F(PresentationTest, TransitioningDelegateAnimatesAndEndsThePresentation) {
    auto modal = make("Modal", UIModalPresentationStyle::OverFullScreen);
    auto animator = std::make_shared<ManualAnimator>();
    modal->setTransitioningDelegate(animator);
    bool presented = false;
    root->presentViewController(modal, true, [&] { presented = true; });

    ASSERT_NE(animator->context, nullptr);
    // Keeps the presentation's context in a local, because the animator's field is overwritten by
    // the later dismissal and the two are compared.
    auto ctx = animator->context;
    EXPECT_EQ(ctx->viewControllerForKey(UITransitionContextFromViewControllerKey), root);
    EXPECT_EQ(ctx->viewControllerForKey(UITransitionContextToViewControllerKey), modal);
    EXPECT_EQ(ctx->viewForKey(UITransitionContextToViewKey), modal->view());
    // Over full screen keeps the presenter's view where it is.
    EXPECT_EQ(ctx->viewForKey(UITransitionContextFromViewKey), nullptr);
    EXPECT_EQ(ctx->containerView()->window(), window);
    EXPECT_TRUE(ctx->isAnimated());
    EXPECT_EQ(modal->transitionCoordinator()->transitionDuration(), 0.25);

    // Five seconds is twenty times the 0.25 the animator reports, and still nothing completes.
    // With a custom animator the context ends the transition, not the clock.
    PlatformClock::advance(5);
    EXPECT_FALSE(presented);
    // Nothing cancelled the transition, so this passes true. The completion and animationEnded
    // both run within the call.
    ctx->completeTransition(!ctx->transitionWasCancelled());
    EXPECT_TRUE(presented);
    EXPECT_EQ(animator->ended, 1);
    EXPECT_TRUE(animator->endedCompleted);
    // Completing the same context again has no effect: the count of ended transitions stays at 1.
    ctx->completeTransition(true);
    EXPECT_EQ(animator->ended, 1);

    modal->dismissViewControllerAnimated(true);
    auto dismissal = animator->context;
    ASSERT_NE(dismissal, ctx);
    EXPECT_EQ(dismissal->viewControllerForKey(UITransitionContextFromViewControllerKey), modal);
    // The presenter's view stayed in place under this style, so the dismissal has no incoming view
    // to offer and the animator adds nothing to the container.
    EXPECT_EQ(dismissal->viewForKey(UITransitionContextToViewKey), nullptr);
    dismissal->completeTransition(true);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

}  // namespace
