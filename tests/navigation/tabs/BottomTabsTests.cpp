/*
 * Sets bottom tab layouts as the root of a launched app and checks which tab is selected, when a
 * tab's content renders and which events the script receives. Commands go in through the script or
 * the command handler, taps and presses through the tab bar or a gesture driver, and the result is
 * read from the native controller, its bar and the outcome of the command. Events pile up until
 * takeEvents() takes them, so a test that compares events first drains those of its setup.
 * bottomTabs() and item() look at the window's root at the time of the call, so they fail on a
 * root that is not shown yet; the tests of rendering find that one with newestBottomTabs().
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "navigation/core/CVXLayoutManager.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/runtime/RCTSurface.h"
#include "platform/uikit/UIGestureDriver.h"
#include "platform/uikit/UINavigationController.h"
#include "tests/navigation/tabs/TabsFixture.h"

namespace {

using BottomTabs = TabsAppTest;

// The bottom tabs of the latest set root that is still waiting to be shown, else the shown ones.
std::shared_ptr<CVXBottomTabsController> newestBottomTabs(const std::shared_ptr<CVXCommandsHandler>& executor,
                                                          const std::shared_ptr<UIWindow>& window) {
    // Searched from the back, so with several roots waiting the last one in the list is found, not
    // a blocked one left from an earlier round.
    const auto pending = executor->layoutManager()->pendingViewControllers();
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        if (auto tabs = std::dynamic_pointer_cast<CVXBottomTabsController>(*it))
            return tabs;
    }
    // The cast gives null when the shown root is something other than bottom tabs, so callers
    // assert the result before using it.
    return std::dynamic_pointer_cast<CVXBottomTabsController>(window->rootViewController());
}

// Gives null when the child is not itself a component screen, as for a tab that holds a stack; an
// index past the last child throws from at().
std::shared_ptr<CVXComponentViewController> tabScreen(const std::shared_ptr<CVXBottomTabsController>& tabs,
                                                      size_t index) {
    return std::dynamic_pointer_cast<CVXComponentViewController>(tabs->childViewControllers().at(index));
}

// A tab that has not begun to render has no react view, so this answers false for it instead of
// dereferencing null.
bool isMounted(const std::shared_ptr<CVXComponentViewController>& screen) {
    return screen && screen->reactView() && screen->reactView()->isMounted();
}

}  // namespace

// With waitForRender the root stays pending until the tabs its mode waits for have mounted, so
// stopping one surface shows which tabs those are. For 'together' a stopped tab 1 holds the root
// back; for the other two known modes only tab 0 is waited for.
TEST_F(BottomTabs, EachAttachModeRendersItsTabsWhenItSaysAndIsShownWhenItsTabsAreReady) {
    // A blocked tab's content never arrives: its surface stops before it can mount.
    struct Case {
        const char* mode;
        int blockedTab;  // -1: none
        bool shown;      // the set root resolved
        bool secondRendered;
    };
    // An unknown mode gives the same row as 'together'. With 'afterInitialTab' and tab 0 stopped,
    // tab 1 does not even start, because it waits for the first tab to be ready.
    const Case cases[] = {
        {"together", -1, true, true},         {"together", 1, false, true},
        {"somethingElse", 1, false, true},    {"afterInitialTab", -1, true, true},
        {"afterInitialTab", 0, false, false}, {"onSwitchToTab", -1, true, false},
        {"onSwitchToTab", 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " blocking " + std::to_string(c.blockedTab));
        auto layout =
            script.eval("({root: bottomTabs('T', [tab('A'), tab('B')], {bottomTabs: {tabsAttachMode: '" +
                        std::string(c.mode) + "'}, animations: {setRoot: {waitForRender: true}}})})");
        std::optional<std::string> shown;
        // Goes to the handler directly, since a blocked root gives no outcome to wait for; `shown`
        // then simply stays empty.
        executor()->setRoot(layout, "r", [&](const std::string& id) { shown = id; });
        auto tabs = newestBottomTabs(executor(), window());
        ASSERT_TRUE(tabs);
        // Must come before the idle below, which is when content gets to mount. Each blocked tab
        // in the table already has its react view here, so the chain needs no null check.
        if (c.blockedTab >= 0)
            tabScreen(tabs, static_cast<size_t>(c.blockedTab))->reactView()->surface()->stop();
        script.idle(1);
        EXPECT_EQ(shown.has_value(), c.shown);
        // The window takes the new controller exactly when the command resolves; until then the
        // root is only pending.
        EXPECT_EQ(window()->rootViewController() == tabs, c.shown);
        EXPECT_EQ(isMounted(tabScreen(tabs, 0)), c.blockedTab != 0);
        // Having a react view means that rendering began, being mounted means that it finished.
        // For 'together' with tab 1 blocked the first is true and the second false.
        EXPECT_EQ(tabScreen(tabs, 1)->reactView() != nullptr, c.secondRendered);
        EXPECT_EQ(isMounted(tabScreen(tabs, 1)), c.secondRendered && c.blockedTab != 1);
        // Only 'onSwitchToTab' with nothing blocked gets here: the root is shown while tab 1 still
        // has no react view.
        if (c.shown && !c.secondRendered) {
            // The user shows the tab: now it renders.
            tabs->tabBar()->simulateTapOnItemAtIndex(1);
            script.idle(0.2);
            EXPECT_TRUE(isMounted(tabScreen(tabs, 1)));
        }
    }
}

// The content has to be on some window to render, though its own root is not shown yet. The two
// rounds tell the places apart: a mounted view sits in its screen's view on the app's window, a
// blocked one stays on another window.
TEST_F(BottomTabs, AStackTabsScreenRendersInAParkingWindowAndComesBackWhenReady) {
    for (bool blocked : {true, false}) {
        SCOPED_TRACE(blocked ? "blocked" : "rendering");
        auto layout = script.eval(
            "({root: bottomTabs('T', [stack('S', [component('B')]), tab('A')], {animations: {setRoot: "
            "{waitForRender: true}}})})");
        executor()->setRoot(layout, "r", [](const std::string&) {});
        auto tabs = newestBottomTabs(executor(), window());
        ASSERT_TRUE(tabs);
        // Tab 0 is a stack, so its screen is reached through the top view controller and not with
        // tabScreen().
        auto stack = std::dynamic_pointer_cast<UINavigationController>(tabs->childViewControllers().at(0));
        auto b = std::dynamic_pointer_cast<CVXComponentViewController>(stack->topViewController());
        auto hosted = b->reactView();
        ASSERT_TRUE(hosted);
        if (blocked)
            hosted->surface()->stop();
        script.idle(1);
        EXPECT_EQ(hosted->isMounted(), !blocked);
        EXPECT_EQ(hosted->superview() == b->view(), !blocked);
        // Asserted for both rounds, because the comparison below would also hold for a blocked
        // view that is on no window at all.
        ASSERT_TRUE(hosted->window()) << "on a window while it renders";
        EXPECT_EQ(hosted->window() == window(), !blocked);
    }
}

TEST_F(BottomTabs, SelectionByIndexAndIdFromOptionsMergesAndTapsWithItsEventsInOrder) {
    // Index and id disagree in the node: the id wins, for the shown tab and the stored index.
    ASSERT_EQ(
        setRoot("bottomTabs('T', [stack('S1', [component('A')]), stack('S2', [component('B')]), tab('C')], "
                "{bottomTabs: {currentTabIndex: 2, currentTabId: 'S2'}})")["value"],
        "T");
    auto tabs = bottomTabs();
    ASSERT_TRUE(tabs);
    // currentTabIndex() is the stored index and selectedIndex() the one the tab bar controller
    // shows. They are checked side by side because a selection has to move both.
    EXPECT_EQ(tabs->currentTabIndex(), 1u);
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(tabs->selectedViewController()->view()->window(), window());
    EXPECT_EQ(tabs->tabBar()->selectedItem(), item(1));

    struct Step {
        const char* target;
        const char* options;
        size_t selected;
    };
    // The steps build on each other, going from tab 1 to 2, to 0 and back to 1. The second is
    // aimed at 'A', a screen inside stack 'S1', so a merge on a nested screen also reaches the
    // tabs around it.
    const Step steps[] = {
        {"T", "{bottomTabs: {currentTabIndex: 2}}", 2},
        {"A", "{bottomTabs: {currentTabId: 'S1'}}", 0},
        // Both: by index first, then by id, so the id wins.
        {"T", "{bottomTabs: {currentTabIndex: 2, currentTabId: 'S2'}}", 1},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(merge(step.target, step.options)["state"], "resolved") << step.options;
        EXPECT_EQ(tabs->currentTabIndex(), step.selected) << step.options;
        EXPECT_EQ(tabs->selectedIndex(), step.selected) << step.options;
    }
    // This also takes the events of the setup, so the ones read after the tap below come from the
    // tap alone.
    EXPECT_TRUE(tabEvents(script.takeEvents()).empty()) << "selection by command sends no tab events";

    tabs->tabBar()->simulateTapOnItemAtIndex(2);
    auto events = tabEvents(script.takeEvents());
    // The size is asserted first because the next checks index into the list. The order matters
    // too: the press is reported before the selection.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], ScriptValue::parse(R"(["CVX.BottomTabPressed", {"tabIndex": 2}])"));
    EXPECT_EQ(
        events[1],
        ScriptValue::parse(R"(["CVX.BottomTabSelected", {"selectedTabIndex": 2, "unselectedTabIndex": 1}])"));
    // The last merge left tab 1 selected, so that is the tab the tap moved away from.
    EXPECT_EQ(tabs->previousTabIndex(), 1u);
}

TEST_F(BottomTabs, ATabThatRefusesPressesOnlyReportsThemAndALongPressNamesTheTabUnderTheFinger) {
    ASSERT_EQ(
        setRoot(
            "bottomTabs('T', [tab('A'), tab('B', {text: 'B', selectTabOnPress: false}), tab('C')])")["state"],
        "resolved");
    auto tabs = bottomTabs();
    // The long press below needs the view of an item with its real bounds, and the bar makes that
    // view during layout.
    layout();
    script.takeEvents();

    tabs->tabBar()->simulateTapOnItemAtIndex(1);
    EXPECT_EQ(tabEvents(script.takeEvents()),
              std::vector<ScriptValue>{ScriptValue::parse(R"(["CVX.BottomTabPressed", {"tabIndex": 1}])")});
    // The press was reported, but tab 0 from the setup is still selected.
    EXPECT_EQ(tabs->selectedIndex(), 0u);

    UIGestureDriver finger(window());
    auto third = item(2)->view();
    ASSERT_TRUE(third);
    CGRect bounds = third->bounds();
    // The gesture driver works on the window, so the middle of the item is converted from the
    // item's own coordinates to the window's.
    CGPoint centre =
        third->convertPointToView(CGPointMake(CGRectGetMidX(bounds), CGRectGetMidY(bounds)), window());
    // A true result does not mean that a long press was recognised: the 0.1 second press further
    // down also returns true, yet sends no event.
    ASSERT_TRUE(finger.longPress(centre, 0.8));
    EXPECT_EQ(tabEvents(script.takeEvents()),
              std::vector<ScriptValue>{
                  ScriptValue::parse(R"(["CVX.BottomTabLongPressed", {"selectedTabIndex": 2}])")});
    // A press too short to be long, or outside the items, says nothing.
    ASSERT_TRUE(finger.longPress(centre, 0.1));
    EXPECT_TRUE(tabEvents(script.takeEvents()).empty());
    tabs->handleTabBarLongPress(CGPointMake(-10, -10));
    EXPECT_TRUE(tabEvents(script.takeEvents()).empty());
}

// The same bad index or id has two results: in a layout it is logged and the first tab is shown,
// in a merge the whole command is rejected.
TEST_F(BottomTabs, ATabThatDoesNotExistIsIgnoredFromALayoutAndRejectedByACommand) {
    // Created before the root is set, since the warnings are logged while the layout is being
    // applied.
    NSLogCapture log;
    ASSERT_EQ(
        setRoot(
            "bottomTabs('T', [tab('A'), tab('B')], {bottomTabs: {currentTabIndex: 7, currentTabId: 'Nope'}})")
            ["state"],
        "resolved");
    auto tabs = bottomTabs();
    EXPECT_EQ(tabs->currentTabIndex(), 0u);
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_EQ(tabs->getCurrentChild(), screen("A"));
    EXPECT_TRUE(log.contains("no tab at index 7 in 'T' (2 tabs)"));
    EXPECT_TRUE(log.contains("no tab with id 'Nope' in 'T'"));

    struct Case {
        const char* target;
        const char* options;
        const char* message;
    };
    // The second case also carries a valid badge, so that the check after the loop can show that
    // nothing of a rejected merge is applied.
    const Case cases[] = {
        {"T", "{bottomTabs: {currentTabIndex: 5}}",
         "mergeOptions failed - no tab at index 5 in bottom tabs 'T' (2 tabs)"},
        {"A", "{bottomTabs: {currentTabId: 'Nope'}, bottomTab: {badge: '1'}}",
         "mergeOptions failed - no tab with id 'Nope' in bottom tabs 'T'"},
    };
    for (const auto& c : cases) {
        auto outcome = merge(c.target, c.options);
        EXPECT_EQ(outcome["state"], "rejected") << c.options;
        EXPECT_EQ(outcome["code"], "1014") << c.options;
        EXPECT_EQ(outcome["message"], c.message) << c.options;
    }
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_FALSE(item(0)->badgeValue()) << "a rejected merge changes nothing";

    auto empty = setRoot("bottomTabs('E', [])");
    EXPECT_EQ(empty["code"], "1015");
    EXPECT_EQ(empty["message"], "BottomTabs 'E': no tabs to show");
    // The same controller is still the root, so a rejected setRoot leaves the shown layout in
    // place.
    EXPECT_EQ(bottomTabs(), tabs);

    // From here the root is a plain stack and bottomTabs() gives null, so item() can no longer be
    // used.
    ASSERT_EQ(setRootStack({"X"})["state"], "resolved");
    EXPECT_EQ(merge("X", "{bottomTabs: {currentTabIndex: 0}}")["message"],
              "mergeOptions failed - 'X' is in no bottom tabs to select a tab of");
}

TEST_F(BottomTabs, TheTabBarHidesAndShowsOnMergesAnimatedOrNot) {
    ASSERT_EQ(setRoot("bottomTabs('T', [stack('S', [component('A')]), tab('B')])")["state"], "resolved");
    auto tabs = bottomTabs();
    auto bar = tabs->tabBar();
    // A hidden bar sits at this y, just below the view, and a shown one sits its own height
    // higher. In a view 800 high with a bar 50 high that is 800 against 750.
    const CGFloat viewHeight = tabs->view()->frame().size.height;
    ASSERT_FALSE(bar->isHidden());
    EXPECT_NE(tree().find("tabBar=visible"), std::string::npos);

    ASSERT_EQ(merge("A", "{bottomTabs: {visible: false}}")["state"], "resolved");
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(bar->frame().origin.y, viewHeight);
    EXPECT_NE(tree().find("tabBar=hidden"), std::string::npos);

    // Animated: moved at once, shown at once; hidden only when the animation ends.
    ASSERT_EQ(merge("A", "{bottomTabs: {visible: true, animate: true}}")["state"], "resolved");
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->frame().origin.y, viewHeight - bar->frame().size.height);
    // Started without waiting, because merge() returns after the command has settled, when the bar
    // is hidden already. The fence lets the main queue begin the animation, and settle() then
    // waits for its end.
    auto hide = script.start("nav.mergeOptions('A', {bottomTabs: {visible: false, animate: true}})");
    AppScriptDriver::fence();
    EXPECT_EQ(bar->frame().origin.y, viewHeight);
    EXPECT_FALSE(bar->isHidden()) << "still sliding out";
    EXPECT_EQ(script.settle(hide)["state"], "resolved");
    EXPECT_TRUE(bar->isHidden());

    // The explicit change is pending: a screen appearing in the stack applies its own
    // resolved visibility again, then the stack's screens leave the bar alone.
    ASSERT_EQ(script.run("nav.push('p', 'A', component('P'))")["state"], "resolved");
    EXPECT_FALSE(bar->isHidden());
    ASSERT_EQ(merge("P", "{bottomTabs: {visible: false}}")["state"], "resolved");
    EXPECT_TRUE(bar->isHidden());
}

// 'onSwitchToTab' makes a tab render only once it has been selected, so a react view on tab 0 or 2
// is the trace that the cycle leaves. Tab 1 must be selected again at the end, with no tab events
// sent.
TEST_F(BottomTabs, FromVersion26TheFirstAppearanceSelectsEveryTabOnceWithoutEvents) {
    for (int major : {18, 26}) {
        SCOPED_TRACE(major);
        // Set before the root, so that the tabs' first appearance already runs under this version.
        PlatformSettings::update([&](PlatformSettings& s) { s.systemVersionMajor = major; });
        script.takeEvents();
        ASSERT_EQ(setRoot("bottomTabs('T', [tab('A'), tab('B'), tab('C')], {bottomTabs: {currentTabIndex: 1, "
                          "tabsAttachMode: 'onSwitchToTab'}})")["state"],
                  "resolved");
        script.idle(0.5);
        auto tabs = bottomTabs();
        EXPECT_EQ(tabs->selectedIndex(), 1u);
        EXPECT_EQ(tabs->currentTabIndex(), 1u);
        EXPECT_TRUE(tabEvents(script.takeEvents()).empty());
        // Only the cycle has shown the other tabs.
        EXPECT_EQ(tabScreen(tabs, 0)->reactView() != nullptr, major >= 26);
        EXPECT_EQ(tabScreen(tabs, 2)->reactView() != nullptr, major >= 26);
    }
}

TEST_F(BottomTabs, TheBarStyleReachesTheTabBarByNameOrByNumberOnSetRootAndOnMerges) {
    struct Step {
        std::string command;
        UIBarStyle style;
    };
    // The merges switch between the two styles, so each one has to change the bar to pass. The
    // setRoot steps make a new controller, which is why bottomTabs() is asked again in every step.
    const Step steps[] = {
        {"nav.setRoot('r1', {root: bottomTabs('T', [tab('A'), tab('B')], {bottomTabs: {barStyle: 1}})})",
         UIBarStyle::Black},
        {"nav.mergeOptions('T', {bottomTabs: {barStyle: 0}})", UIBarStyle::Default},
        {"nav.mergeOptions('A', {bottomTabs: {barStyle: 'black'}})", UIBarStyle::Black},
        {"nav.mergeOptions('A', {bottomTabs: {barStyle: 'default'}})", UIBarStyle::Default},
        {"nav.mergeOptions('B', {bottomTabs: {barStyle: 1}})", UIBarStyle::Black},
        {"nav.setRoot('r2', {root: bottomTabs('T', [tab('A')], {bottomTabs: {barStyle: 'black'}})})",
         UIBarStyle::Black},
        {"nav.setRoot('r3', {root: bottomTabs('T', [tab('A')], {bottomTabs: {barStyle: 0}})})",
         UIBarStyle::Default},
    };
    for (const auto& step : steps) {
        ASSERT_EQ(script.run(step.command)["state"], "resolved") << step.command;
        EXPECT_EQ(bottomTabs()->tabBar()->barStyle(), step.style) << step.command;
    }
}

TEST_F(BottomTabs, OnlyAWholeNumberSelectsByIndexAndNullSelectsNothingEachLoggedAndIgnored) {
    struct Case {
        const char* value;
        const char* logged;  // what the warning says was given
    };
    // Most values are logged as they were written, but the string '1' is logged by its type, so
    // that it does not look like the number 1.
    const Case cases[] = {
        {"null", "null"}, {"true", "true"}, {"1.7", "1.7"}, {"-1", "-1"}, {"'1'", "string"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string warning =
            std::string("bottomTabs.currentTabIndex should be a whole number from 0, not ") + c.logged +
            "; ignored";
        // A new capture for each case, so a warning logged for an earlier value cannot satisfy
        // this one.
        NSLogCapture log;
        ASSERT_EQ(setRoot(std::string("bottomTabs('T', [tab('A'), tab('B'), tab('C')], {bottomTabs: "
                                      "{currentTabIndex: ") +
                          c.value + ", currentTabId: null}})")["state"],
                  "resolved");
        auto tabs = bottomTabs();
        EXPECT_EQ(tabs->selectedIndex(), 0u);
        EXPECT_EQ(tabs->currentTabIndex(), 0u);
        EXPECT_TRUE(log.contains(warning));

        // Moves off the first tab, so that a wrongly accepted value would show: 1.7 cut down to 1,
        // or true taken as 1, would move the selection from 2 to 1.
        ASSERT_EQ(merge("T", "{bottomTabs: {currentTabIndex: 2}}")["state"], "resolved");
        for (const char* target : {"T", "B"}) {
            EXPECT_EQ(merge(target, std::string("{bottomTabs: {currentTabIndex: ") + c.value + "}}")["state"],
                      "resolved");
            EXPECT_EQ(merge(target, "{bottomTabs: {currentTabId: null}}")["state"], "resolved");
            EXPECT_EQ(tabs->selectedIndex(), 2u) << target;
            EXPECT_EQ(tabs->currentTabIndex(), 2u) << target;
            EXPECT_EQ(tabs->getCurrentChild(), screen("C")) << target;
        }
        EXPECT_TRUE(log.contains("bottomTabs.currentTabId should be a string, not null; ignored"));
    }
    // A whole number written as a fraction is still that number.
    ASSERT_EQ(merge("T", "{bottomTabs: {currentTabIndex: 1.0}}")["state"], "resolved");
    EXPECT_EQ(bottomTabs()->selectedIndex(), 1u);
}

TEST_F(BottomTabs, TappingTheShownTabReportsItAsTheTabItLeaves) {
    ASSERT_EQ(setRoot("bottomTabs('T', [tab('A'), tab('B'), tab('C')])")["state"], "resolved");
    auto tabs = bottomTabs();
    script.takeEvents();
    auto selected = [](long selectedTab, long unselectedTab) {
        return ScriptValue::array(
            {"CVX.BottomTabSelected",
             ScriptValue{{"selectedTabIndex", selectedTab}, {"unselectedTabIndex", unselectedTab}}});
    };
    auto pressed = [](long tab) {
        return ScriptValue::array({"CVX.BottomTabPressed", ScriptValue{{"tabIndex", tab}}});
    };
    // Returns a closure to run later, so the index is captured by value; it would be gone by then
    // if held by reference.
    auto tap = [&](size_t index) {
        return [&tabs, index] { tabs->tabBar()->simulateTapOnItemAtIndex(index); };
    };

    struct Step {
        std::function<void()> act;
        std::vector<ScriptValue> events;
    };
    // Each step starts from the tab the one before left selected, so their order matters. After
    // tap(1) twice the second event is selected(1, 1), and tap(0) then reports leaving tab 1.
    const Step steps[] = {
        {tap(1), {pressed(1), selected(1, 0)}},
        {tap(1), {pressed(1), selected(1, 1)}},
        {tap(0), {pressed(0), selected(0, 1)}},
        // Selected by a command, then tapped: the tab it leaves is the one the command chose.
        {[&] { EXPECT_EQ(merge("T", "{bottomTabs: {currentTabIndex: 2}}")["state"], "resolved"); }, {}},
        {tap(2), {pressed(2), selected(2, 2)}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        // The events are taken after every step, so each comparison sees only what its own step
        // sent; the merge must send none.
        steps[i].act();
        EXPECT_EQ(tabEvents(script.takeEvents()), steps[i].events) << "step " << i;
    }
}
