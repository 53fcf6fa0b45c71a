/*
 * Checks what a stack controller does around a pop: which events it sends, when a popped screen
 * loses its hosted view, and when a snapshot covers the outgoing screen. Most tests build a stack
 * with showScreens, wait for content where it matters, call mark, act, advance the clock by one
 * transition and then read the events sent since the mark. The mark has to come after the set-up,
 * or events from showing the screens could be counted too. The remaining tests cover the back
 * button, the swipe back with its gate, and which screen's options reach the navigation bar.
 */
#include <gtest/gtest.h>

#include "navigation/core/CVXReactView.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/stack/InteractivePopGestureDelegate.h"
#include "navigation/stack/StackControllerDelegate.h"
#include "navigation/stack/UINavigationController+CVXCommands.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UIGestureRecognizer.h"
#include "platform/uikit/UINavigationBar.h"
#include "tests/navigation/stack/StackFixture.h"

namespace {

// The helpers put a stack on show and look into its screens. A null hosted view is how the tests
// recognise a screen that has been torn down.
class StackController : public StackFixture {
protected:
    // s1 .. sN, each with its own options, shown in a stack.
    std::shared_ptr<CVXStackController> showScreens(
        const std::vector<std::pair<std::string, ScriptValue>>& screens,
        const ScriptValue& stackOptions = ScriptValue::object()) {
        // At least one screen is required, since the first becomes the root the stack is shown
        // with. The rest are pushed unanimated in the given order, so the last one is on top and
        // no transition is running on return.
        std::vector<UIViewControllerPtr> children;
        for (const auto& [id, options] : screens) children.push_back(screen(id, options));
        auto nc = show(stack("stack", {children.front()}, stackOptions));
        for (size_t i = 1; i < children.size(); ++i)
            CVXCommands::push(nc, children[i], nullptr, false, nullptr, nullptr);
        return nc;
    }
    // Gives null once the screen has dropped its view, even while the test itself still holds the
    // controller.
    static std::shared_ptr<CVXReactView> hostedView(const UIViewControllerPtr& vc) {
        return LayoutProtocol::adopter(vc)->reactView();
    }
    // Every screen's content has mounted, so that appearance events go out.
    void waitForContent(const std::shared_ptr<CVXStackController>& nc) {
        // Polls the top screen, whose view may be null at first. A failed assertion leaves only
        // this helper, not the test that called it.
        ASSERT_TRUE(waitUntil([&] {
            auto view = hostedView(nc->topViewController());
            return view && view->isMounted();
        }));
    }
};

// The body of a screen popped event, which carries nothing but the id.
ScriptValue popped(const std::string& id) {
    return {{"componentId", id}};
}

// The name and type are the same for all screens used here, so the id alone tells the events
// apart.
ScriptValue disappeared(const std::string& id) {
    return {{"componentId", id}, {"componentName", "Home"}, {"componentType", "Component"}};
}

}  // namespace

TEST_F(StackController, APopReportsTheScreenOnceAndDropsItsHostedView) {
    auto nc = showScreens({{"s1", {}}, {"s2", {}}});
    waitForContent(nc);
    // Taken before the pop, because afterwards the stack no longer leads to this screen.
    auto s2 = nc->topViewController();
    mark();

    CVXCommands::popAnimated(
        nc, true, [] {}, nullptr);
    // The outgoing screen leaves under a snapshot of itself while its hosted view goes.
    ASSERT_EQ(s2->view()->subviews().size(), 1u);
    // The clock has not moved yet, so the transition is still ahead. The one subview left is the
    // snapshot, and the hosted view is already gone.
    EXPECT_EQ(s2->view()->subviews().back()->runtimeClassName(), "_UIReplicantView");
    EXPECT_FALSE(hostedView(s2));
    advance(UINavigationTransitionDuration);

    // Comparing with a list of one checks both the content of the event and that it was sent only
    // once.
    EXPECT_EQ(eventsSinceMark("CVX.ScreenPopped"), std::vector<ScriptValue>{popped("s2")});
    EXPECT_EQ(eventsSinceMark("CVX.ComponentDidDisappear"), std::vector<ScriptValue>{disappeared("s2")});
    EXPECT_EQ(nc->viewControllers().size(), 1u);
}

TEST_F(StackController, PoppingAStackOfOneTakesNoSnapshotAndAnswersNil) {
    auto nc = showScreens({{"s1", {}}});
    auto s1 = nc->topViewController();
    size_t subviews = s1->view()->subviews().size();
    // The root cannot be popped, so the call returns null. The screen must then keep its content
    // and get no snapshot, which would otherwise stay on top of a screen still in use.
    EXPECT_FALSE(nc->popViewControllerAnimated(true));
    EXPECT_EQ(s1->view()->subviews().size(), subviews);
    EXPECT_TRUE(hostedView(s1));
}

TEST_F(StackController, PopToAndPopToRootSendOneDisappearEventAndDropEveryPoppedHostedView) {
    using Pop = std::function<std::vector<UIViewControllerPtr>(CVXStackController&,
                                                               const std::vector<UIViewControllerPtr>&)>;
    struct Case {
        const char* name;
        Pop pop;
        // How many of the four screens remain, counted from the root. It also decides whether the
        // case pops at all: 4 means nothing leaves.
        size_t kept;
    };
    // The last two cases pop nothing for different reasons: the target is already on top, or it is
    // not in the stack. Both return an empty list.
    const std::vector<Case> cases = {
        {"to the root", [](auto& nc, auto&) { return nc.popToRootViewControllerAnimated(true); }, 1},
        {"to the second", [](auto& nc, auto& stack) { return nc.popToViewController(stack[1], true); }, 2},
        {"to the top", [](auto& nc, auto& stack) { return nc.popToViewController(stack[3], true); }, 4},
        {"to a stranger",
         [](auto& nc, auto&) { return nc.popToViewController(std::make_shared<UIViewController>(), true); },
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a stack of its own, because the pops before it have changed theirs.
        auto nc = showScreens({{"s1", {}}, {"s2", {}}, {"s3", {}}, {"s4", {}}});
        waitForContent(nc);
        // A copy of the full stack, needed to compare the popped screens and to inspect those that
        // have left.
        auto stackBefore = nc->viewControllers();
        auto top = stackBefore.back();
        mark();

        auto result = c.pop(*nc, stackBefore);
        const bool pops = c.kept < 4;
        // The outgoing top leaves under a snapshot of itself; nothing is laid over a top that stays.
        const auto& topSubviews = top->view()->subviews();
        // The test for emptiness comes first because back() must not be called on an empty list.
        EXPECT_EQ(!topSubviews.empty() && topSubviews.back()->runtimeClassName() == "_UIReplicantView", pops);
        advance(UINavigationTransitionDuration);

        // For "to the second" kept is 2, so two screens are returned.
        ASSERT_EQ(result.size(), 4 - c.kept);
        for (size_t i = 0; i < 4; ++i) {
            if (i >= c.kept) {
                // The result starts at the first screen above those kept: with kept at 2,
                // result[0] is s3 and result[1] is s4.
                EXPECT_EQ(result[i - c.kept], stackBefore[i]);
            }
            // Screens from the middle of the stack lose their hosted views too, not only the one
            // that was on top.
            EXPECT_EQ(hostedView(stackBefore[i]) != nullptr, i < c.kept) << i;
        }
        // With s2 to s4 popped to the root, only s4 was visible, so it alone disappears.
        EXPECT_EQ(eventsSinceMark("CVX.ComponentDidDisappear"),
                  pops ? std::vector<ScriptValue>{disappeared("s4")} : std::vector<ScriptValue>{});
        // The delegate reports the screen it last showed.
        EXPECT_EQ(eventsSinceMark("CVX.ScreenPopped"),
                  pops ? std::vector<ScriptValue>{popped("s4")} : std::vector<ScriptValue>{});
    }
}

TEST_F(StackController, TheBackButtonPopsOrOnlyReportsThePressAsTheTopScreenSays) {
    struct Case {
        const char* name;
        // Options of the top screen; it is these that decide what a press on the back button does.
        ScriptValue topOptions;
        bool pops;
        // The button events expected. A press that pops sends none, and a press that is only
        // reported leaves the stack as it is.
        std::vector<ScriptValue> pressed;
    };
    // When only reporting, the event carries the button's identifier, or "CVX.back" if the options
    // give none.
    const std::vector<Case> cases = {
        {"default", ScriptValue::object(), true, {}},
        {"pop on press", {{"topBar", {{"backButton", {{"popStackOnPress", true}}}}}}, true, {}},
        {"report only",
         {{"topBar", {{"backButton", {{"popStackOnPress", false}}}}}},
         false,
         {buttonEvent("s2", "CVX.back")}},
        {"report with id",
         {{"topBar", {{"backButton", {{"popStackOnPress", false}, {"identifier", "close"}}}}}},
         false,
         {buttonEvent("s2", "close")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto nc = showScreens({{"s1", {}}, {"s2", c.topOptions}});
        mark();
        // The bar answers whether the press leads to a pop, and this must agree with the number of
        // screens left after the transition.
        EXPECT_EQ(nc->navigationBar()->simulateBackButtonPress(), c.pops);
        advance(UINavigationTransitionDuration);
        EXPECT_EQ(nc->viewControllers().size(), c.pops ? 1u : 2u);
        EXPECT_EQ(eventsSinceMark("CVX.NavigationButtonPressed"), c.pressed);
        EXPECT_EQ(eventsSinceMark("CVX.ScreenPopped").size(), c.pops ? 1u : 0u);
    }
}

TEST_F(StackController, AnInteractivePopThatIsCancelledKeepsTheScreenAndReportsNothing) {
    // The button event is switched on, so its absence at the end is due to the cancelled swipe and
    // not to the options.
    auto nc = showScreens({{"s1", {}}, {"s2", {{"navigationButtonEventOnSwipeBack", true}}}});
    waitForContent(nc);
    auto s2 = nc->topViewController();
    mark();

    ASSERT_TRUE(nc->beginInteractivePop());
    EXPECT_TRUE(nc->isInteractivePopRunning());
    // The snapshot is gone at once; teardown waits for the end of the swipe.
    EXPECT_TRUE(s2->view()->subviews().empty() ||
                s2->view()->subviews().back()->runtimeClassName() != "_UIReplicantView");
    // The swipe may still be cancelled, so the screen has to keep its content while it runs.
    EXPECT_TRUE(hostedView(s2));
    nc->updateInteractivePop(0.3);
    // False ends the swipe without popping. The advance that follows lets the screen settle back
    // before the state is checked.
    nc->endInteractivePop(false);
    advance(UINavigationTransitionDuration);

    EXPECT_EQ(nc->topViewController(), s2);
    EXPECT_TRUE(hostedView(s2));
    EXPECT_TRUE(eventsSinceMark("CVX.NavigationButtonPressed").empty());
    EXPECT_TRUE(eventsSinceMark("CVX.ScreenPopped").empty());
}

TEST_F(StackController, AnInteractivePopThatCompletesReportsThePopAndTheButtonWhenAskedTo) {
    struct Case {
        const char* name;
        ScriptValue options;
        // Only the button event depends on the options; the pop itself is reported in every case.
        std::vector<ScriptValue> pressed;
    };
    // Without an identifier the swipe reports "CVX.back", the same as a press on the back button;
    // with one it reports "swiped".
    const std::vector<Case> cases = {
        {"no button event", ScriptValue::object(), {}},
        {"button event", {{"navigationButtonEventOnSwipeBack", true}}, {buttonEvent("s2", "CVX.back")}},
        {"button event with id",
         {{"navigationButtonEventOnSwipeBack", true},
          {"topBar", {{"backButton", {{"identifier", "swiped"}}}}}},
         {buttonEvent("s2", "swiped")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto nc = showScreens({{"s1", {}}, {"s2", c.options}});
        waitForContent(nc);
        auto s2 = nc->topViewController();
        mark();

        ASSERT_TRUE(nc->beginInteractivePop());
        nc->updateInteractivePop(0.7);
        // True lets the pop go through. Only then is the hosted view dropped and the pop reported,
        // in contrast to a pop by command, which drops the view at once.
        nc->endInteractivePop(true);
        advance(UINavigationTransitionDuration);

        EXPECT_EQ(nc->viewControllers().size(), 1u);
        EXPECT_FALSE(hostedView(s2));
        EXPECT_EQ(eventsSinceMark("CVX.NavigationButtonPressed"), c.pressed);
        EXPECT_EQ(eventsSinceMark("CVX.ScreenPopped"), std::vector<ScriptValue>{popped("s2")});
    }
}

TEST_F(StackController, TheSwipeBackGate) {
    // A stack of one never swipes back.
    auto single = showScreens({{"s1", {}}});
    // There is no screen below the root to swipe back to, so the gesture does not start.
    EXPECT_FALSE(single->beginInteractivePop());

    // popGesture false keeps the swipe from starting until a merge turns it on again.
    auto nc = showScreens({{"s1", {}}, {"s2", {}}}, {{"popGesture", false}});
    EXPECT_FALSE(nc->beginInteractivePop());
    LayoutProtocol::mergeOptions(nc, CVXNavigationOptions::create({{"popGesture", true}}));
    ASSERT_TRUE(nc->beginInteractivePop());
    // Cancelled on purpose, so that both screens are still there for the steps below.
    nc->endInteractivePop(false);
    advance(UINavigationTransitionDuration);

    // While the bar is hidden the gate lets the swipe start whatever the earlier delegate
    // thinks; otherwise the earlier delegate decides.
    class Refusing : public UIGestureRecognizerDelegate {
    public:
        bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer&, const UITouch&) override {
            return false;
        }
    };
    auto refusing = std::make_shared<Refusing>();
    auto gate = nc->stackPresenter()->interactivePopGestureDelegate();
    // The gate itself is the recognizer's delegate, and the earlier delegate is reached only
    // through it.
    EXPECT_EQ(nc->interactivePopGestureRecognizer()->delegate(), gate);
    gate->setOriginalDelegate(refusing);
    // The bar is still showing, so the refusal counts, although popGesture was turned on above.
    EXPECT_FALSE(nc->beginInteractivePop());
    // The only change between the refused swipe and the one that starts is the hidden bar.
    nc->setNavigationBarHidden(true, false);
    ASSERT_TRUE(nc->beginInteractivePop());
    nc->endInteractivePop(false);
    advance(UINavigationTransitionDuration);
}

TEST_F(StackController, OnlyMergesIntoTheTopScreenReachTheBar) {
    auto nc = showScreens({{"s1", {}}, {"s2", {}}});
    auto s1 = nc->viewControllers().front();
    auto s2 = nc->topViewController();

    // s1 lies below s2. Its merge must leave the bar alone, since the bar shows the options of the
    // screen on top.
    LayoutProtocol::mergeOptions(
        s1, CVXNavigationOptions::create({{"topBar", {{"visible", false}, {"animate", false}}}}));
    EXPECT_FALSE(nc->isNavigationBarHidden());
    // The same options as before, now for the top screen, so the different outcome comes from the
    // screen alone. With animate false the bar is hidden at once and the clock need not be
    // advanced.
    LayoutProtocol::mergeOptions(
        s2, CVXNavigationOptions::create({{"topBar", {{"visible", false}, {"animate", false}}}}));
    EXPECT_TRUE(nc->isNavigationBarHidden());
}
