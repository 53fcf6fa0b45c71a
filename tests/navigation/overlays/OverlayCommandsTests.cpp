/*
 * Drives overlay commands through the script interface of a launched app and checks the windows,
 * the key window, the completion events and where touches land. A command's outcome carries a
 * state with a value, or an error code and message, and a successful command also leaves a
 * completion event in a queue. Reading that queue empties it, so tests drain it before the step
 * whose events they want to see. Window checks compare the overlay manager's list with the
 * application's own, because a shown overlay has to be in both and a dismissed one in neither.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "navigation/core/CVXLayoutManager.h"
#include "navigation/overlays/CVXOverlayManager.h"
#include "navigation/overlays/CVXOverlayWindow.h"
#include "platform/uikit/UIGestureDriver.h"
#include "platform/uikit/UIScreen.h"
#include "tests/navigation/support/FixtureAppDelegate.h"
#include "tests/navigation/support/LaunchedApp.h"

namespace {

using Strings = std::vector<std::string>;

// The command completions among the events: "showOverlay so", ...
Strings overlayCompletionsOf(const ScriptValue& events) {
    Strings list;
    // Other kinds of event are left out. Name and id are joined, so comparing the list checks
    // which command finished, under which id, in what order and how often.
    for (const auto& body : AppScriptDriver::bodies(events, "CVX.CommandCompleted"))
        list.push_back(body["commandName"].get<std::string>() + " " + body["commandId"].get<std::string>());
    return list;
}

// Searches depth first, starting with the given view itself, and returns null when nothing
// matches. Starting from a window limits the search to that window's tree.
std::shared_ptr<UIView> overlayViewWithTestID(const std::shared_ptr<UIView>& view,
                                              const std::string& testID) {
    if (view->accessibilityIdentifier() == testID)
        return view;
    for (const auto& subview : view->subviews()) {
        if (auto found = overlayViewWithTestID(subview, testID))
            return found;
    }
    return nullptr;
}

// An app whose root is a stack with the screen "A".
class Overlays : public LaunchedAppTest<FixtureAppDelegate> {
protected:
    void SetUp() override {
        // The base class has to launch the app before a root can be set. A failed assertion in
        // SetUp makes gtest skip the test body, so tests can count on screen "A" being there.
        LaunchedAppTest::SetUp();
        ASSERT_EQ(setRootStack({"A"})["state"], "resolved");
        // Drops the events caused by setting the root, so each test sees only its own.
        script.takeEvents();
    }

    // The list changes with each show and dismiss. A test that looks at a window after its
    // dismissal must copy the pointer out beforehand.
    const std::vector<std::shared_ptr<CVXOverlayWindow>>& overlayWindows() {
        return executor()->overlayManager()->overlayWindows();
    }
    // Gives null once the component is gone, which the tests use to see that a dismissed overlay
    // was let go.
    UIViewControllerPtr find(const std::string& componentId) {
        return executor()->layoutManager()->findComponentForId(componentId);
    }
};

}  // namespace

TEST_F(Overlays, AnOverlayShowsInAWindowAboveTheMainOneAndGoes) {
    auto shown = script.run("nav.showOverlay('so', component('O', {}, 'Badge'))");
    ASSERT_EQ(shown["state"], "resolved");
    EXPECT_EQ(shown["value"], "O");
    ASSERT_EQ(overlayWindows().size(), 1u);
    auto overlay = overlayWindows()[0];
    EXPECT_EQ(overlay->rootViewController(), find("O"));
    // The order matters: the overlay comes after the main window, which places it on top.
    EXPECT_EQ(application->windows(), (std::vector<std::shared_ptr<UIWindow>>{window(), overlay}));
    EXPECT_EQ(overlay->previousWindow(), window());
    // The overlay did not ask for keyboard events, so the main window stays key even though it is
    // covered. It is hidden from accessibility all the same.
    EXPECT_TRUE(window()->isKeyWindow());
    EXPECT_TRUE(window()->accessibilityElementsHidden());
    EXPECT_EQ(overlayCompletionsOf(script.takeEvents()), Strings{"showOverlay so"});

    auto dismissed = script.run("nav.dismissOverlay('do', 'O')");
    EXPECT_EQ(dismissed["value"], 1);
    EXPECT_TRUE(overlayWindows().empty());
    EXPECT_EQ(application->windows(), std::vector<std::shared_ptr<UIWindow>>{window()});
    // The local pointer keeps the window object alive, so its hidden state and its cleared root
    // controller can still be read.
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_FALSE(overlay->rootViewController());
    EXPECT_FALSE(window()->accessibilityElementsHidden());
    EXPECT_FALSE(find("O"));
    EXPECT_EQ(overlayCompletionsOf(script.takeEvents()), Strings{"dismissOverlay do"});
}

TEST_F(Overlays, AnOverlayThatHandlesTheKeyboardIsKeyUntilItGoes) {
    ASSERT_EQ(
        script.run("nav.showOverlay('so', component('K', {overlay: {handleKeyboardEvents: true}}))")["value"],
        "K");
    ASSERT_EQ(overlayWindows().size(), 1u);
    EXPECT_TRUE(overlayWindows()[0]->isKeyWindow());
    ASSERT_EQ(script.run("nav.dismissOverlay('do', 'K')")["value"], 1);
    EXPECT_TRUE(window()->isKeyWindow());
}

TEST_F(Overlays, TheKeyRoleGoesBackToTheNewestWindowStillUpThatAskedForIt) {
    // "main", or the id of the overlay whose window is key.
    auto keyWindowName = [&]() -> std::string {
        auto key = application->keyWindow();
        if (key == window())
            return "main";
        // Either step can yield null: no key window, or a root without layout info. The fallback
        // text matches no step, so such a state fails with a readable message.
        auto root = key ? key->rootViewController() : nullptr;
        auto info = root ? LayoutProtocol::layoutInfo(root) : nullptr;
        return info ? info->componentId : "(no key window)";
    };
    const std::string keyboard = ", {overlay: {handleKeyboardEvents: true}}";
    struct Step {
        std::string command;
        const char* key;
    };
    // The steps run in order on one app, so each expected name depends on the rows before it, and
    // a row can't be moved alone. P and Q never ask for the keyboard. That is why the role passes
    // from K4 to "main" while Q is still showing.
    const Step steps[] = {
        {"nav.showOverlay('s1', component('K1'" + keyboard + "))", "K1"},
        {"nav.showOverlay('s2', component('P'))", "K1"},
        {"nav.showOverlay('s3', component('K2'" + keyboard + "))", "K2"},
        // An earlier overlay goes: the later one that took the keyboard keeps it.
        {"nav.dismissOverlay('d1', 'K1')", "K2"},
        {"nav.showOverlay('s4', component('K3'" + keyboard + "))", "K3"},
        {"nav.dismissOverlay('d2', 'P')", "K3"},
        {"nav.dismissOverlay('d3', 'K3')", "K2"},
        // K2 came while K1 was key; K1 is gone, so the role goes where K1 would have given it.
        {"nav.dismissOverlay('d4', 'K2')", "main"},
        {"nav.showOverlay('s5', component('K4'" + keyboard + "))", "K4"},
        {"nav.showOverlay('s6', component('Q'))", "K4"},
        {"nav.dismissOverlay('d5', 'K4')", "main"},
        {"nav.dismissOverlay('d6', 'Q')", "main"},
    };
    for (const auto& step : steps) {
        ASSERT_EQ(script.run(step.command)["state"], "resolved") << step.command;
        // Checked after each command, since a wrong handover could be hidden by a later one that
        // happens to end on the right window.
        EXPECT_EQ(keyWindowName(), step.key) << step.command;
    }
    EXPECT_TRUE(overlayWindows().empty());
    EXPECT_EQ(application->windows(), std::vector<std::shared_ptr<UIWindow>>{window()});
}

TEST_F(Overlays, DismissAllOverlaysTakesTheNewestFirstAndGivesTheMainWindowBack) {
    ASSERT_EQ(script.run("nav.showOverlay('s1', component('O1'))")["value"], "O1");
    ASSERT_EQ(script.run(
                  "nav.showOverlay('s2', component('O2', {overlay: {handleKeyboardEvents: true}}))")["value"],
              "O2");
    // Taken before the dismissal, which empties the list.
    auto first = overlayWindows()[0], second = overlayWindows()[1];
    EXPECT_EQ(application->windows().back(), second);
    script.takeEvents();

    EXPECT_EQ(script.run("nav.dismissAllOverlays('all')")["value"], nullptr);
    EXPECT_TRUE(overlayWindows().empty());
    EXPECT_TRUE(first->isHidden() && second->isHidden());
    EXPECT_TRUE(window()->isKeyWindow());
    EXPECT_FALSE(window()->accessibilityElementsHidden());
    EXPECT_EQ(application->windows(), std::vector<std::shared_ptr<UIWindow>>{window()});
    // One command gives one completion, however many overlays it took down.
    EXPECT_EQ(overlayCompletionsOf(script.takeEvents()), Strings{"dismissAllOverlays all"});
    // With none left it still answers.
    EXPECT_EQ(script.run("nav.dismissAllOverlays('again')")["state"], "resolved");
}

TEST_F(Overlays, DismissingWhatIsNoOverlayRootRejectsAndLeavesTheOverlays) {
    // The overlay's root is the stack "OS", and "Inner" is a screen inside it. Only the root's id
    // names the overlay.
    ASSERT_EQ(script.run("nav.showOverlay('so', stack('OS', [component('Inner')]))")["value"], "OS");
    script.takeEvents();
    struct Case {
        const char* command;
        const char* code;
        const char* message;
    };
    // The messages separate an id that is not found from one that exists but is not an overlay's
    // root, be it in the main window ("A") or inside an overlay ("Inner"). The last row shows that
    // a failed show adds no window either.
    const Case cases[] = {
        {"nav.dismissOverlay('d1', 'Nowhere')", "1010", "ComponentId not found"},
        {"nav.dismissOverlay('d2', 'A')", "1010", "componentId 'A' is not the root of an overlay"},
        {"nav.dismissOverlay('d3', 'Inner')", "1010", "componentId 'Inner' is not the root of an overlay"},
        {"nav.showOverlay('s', {type: 'Sheet', id: 'x'})", "1015", "Unknown controller type Sheet"},
    };
    for (const auto& c : cases) {
        auto outcome = script.run(c.command);
        AppScriptDriver::expectRejected(outcome, c.command, c.code, c.message);
        EXPECT_EQ(overlayWindows().size(), 1u) << c.command;
        // Reading the events here also empties the queue for the next row.
        EXPECT_TRUE(overlayCompletionsOf(script.takeEvents()).empty()) << c.command;
    }
}

// Touches through the gesture driver on the whole screen: on the overlay's content they
// stay in the overlay; elsewhere they reach the main window unless the overlay's screen
// takes touches outside its content.
TEST_F(Overlays, TouchesOutsideTheContentPassThroughUnlessTheOverlayInterceptsThem) {
    struct Case {
        const char* options;
        bool outsideReachesMain;
    };
    // The last row gives no option and expects the same as true: an overlay takes outside touches
    // by default.
    const Case cases[] = {
        {"{overlay: {interceptTouchOutside: false}}", true},
        {"{overlay: {interceptTouchOutside: true}}", false},
        {"{}", false},
    };
    const CGRect screen = UIScreen::mainScreen()->bounds();
    // Centred, 100 points above the bottom edge. On a screen of 400 by 800 at the origin this is
    // (200, 700). The point has to miss the badge, or the outside case would test the content
    // instead.
    const CGPoint outside{CGRectGetMidX(screen), CGRectGetMaxY(screen) - 100};
    for (const auto& c : cases) {
        ASSERT_EQ(script.run(std::string("nav.showOverlay('so', component('O', ") + c.options +
                             ", 'Badge'))")["value"],
                  "O")
            << c.options;
        auto overlay = overlayWindows().at(0);
        auto badge = overlayViewWithTestID(overlay, "badge");
        ASSERT_TRUE(badge) << c.options;

        UIGestureDriver finger;
        // A touch on the badge must stay in the overlay for all three rows, whatever the option
        // says.
        ASSERT_TRUE(finger.tapView(badge)) << c.options;
        EXPECT_EQ(finger.touchedView()->window(), overlay) << c.options;
        ASSERT_TRUE(finger.tap(outside)) << c.options;
        EXPECT_EQ(finger.touchedView()->window(), c.outsideReachesMain ? window() : overlay) << c.options;

        // The next row shows an overlay with the same id and reads index 0, so this one has to go
        // first. The tap after it proves that no leftover window still takes touches at that
        // point.
        ASSERT_EQ(script.run("nav.dismissOverlay('do', 'O')")["value"], 1) << c.options;
        ASSERT_TRUE(finger.tap(outside));
        EXPECT_EQ(finger.touchedView()->window(), window()) << c.options;
    }
}
