/*
 * Sends navigation events through the emitter and checks what listeners registered in a script
 * host receive: names, payloads, order and number. Delivery is not immediate, so the tests wait
 * for or drain the script before they look at the received list. The app-launched event gets its
 * own test because it alone is held until someone listens, while an event such as a button press
 * is dropped when nobody does. The last tests cover an emitter with no host and an attempt to
 * replace the host.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "navigation/core/CVXEventEmitter.h"
#include "navigation/core/CVXTurboEventEmitter.h"
#include "platform/foundation/NSDate.h"
#include "platform/runtime/RCTHost.h"
#include "tests/navigation/support/ScriptHost.h"

namespace {

// Gives access to the deferral flag and listener count, which the emitter itself is not asked for.
// The cast gives null if the host's module of that name is of another class.
std::shared_ptr<CVXTurboEventEmitter> moduleOf(ScriptHost& script) {
    return std::dynamic_pointer_cast<CVXTurboEventEmitter>(
        script.host()->moduleForName(CVXTurboEventEmitter::kName));
}

// The order matters, because the list is compared as a whole with supportedEvents(). The delivery
// test also listens to these names, so an event left out here would never reach its list.
const std::vector<std::string> kAllEvents = {
    "CVX.AppLaunched",          "CVX.CommandCompleted",      "CVX.BottomTabSelected",
    "CVX.BottomTabLongPressed", "CVX.BottomTabPressed",      "CVX.ComponentWillAppear",
    "CVX.ComponentDidAppear",   "CVX.ComponentDidDisappear", "CVX.NavigationButtonPressed",
    "CVX.ModalDismissed",       "CVX.SearchBarUpdated",      "CVX.SearchBarCancelPressed",
    "CVX.PreviewCompleted",     "CVX.ScreenPopped",          "CVX.ModalAttemptedToDismiss",
};

}  // namespace

TEST(EventEmitter, TheModuleSupportsTheLibrarysEventsInOrder) {
    CVXTurboEventEmitter module;
    EXPECT_EQ(module.supportedEvents(), kAllEvents);
}

TEST(EventEmitter, AScriptListenerReceivesEachEventWithItsPayload) {
    ScriptHost script;
    for (const auto& name : kAllEvents) script.listen(name);
    auto& emitter = *script.emitter();

    // Rounding down here and up after the sends keeps the range valid for a time in whole
    // milliseconds. If the clock reads 1000.7 and the event is stamped 1000, the lower bound is
    // 1000 and the check still holds.
    double before = std::floor(NSDate::date().timeIntervalSince1970() * 1000);
    emitter.sendComponentWillAppear("c1", "Home", "Component");
    emitter.sendComponentDidAppear("c1", "Home", "Component");
    emitter.sendComponentDidDisappear("t1", "Title", "TopBarTitle");
    emitter.sendOnNavigationButtonPressed("c1", "save");
    emitter.sendBottomTabSelected(2, 0);
    emitter.sendBottomTabLongPressed(1);
    emitter.sendBottomTabPressed(3);
    emitter.sendOnNavigationCommandCompletion("push", "cmd7");
    emitter.sendOnSearchBarUpdated("c1", "query", true);
    emitter.sendOnSearchBarCancelPressed("c1");
    emitter.sendOnPreviewCompleted("c1", "preview1");
    emitter.sendModalsDismissedEvent(std::nullopt, 2);  // no component id: nothing goes out
    emitter.sendModalsDismissedEvent("modal1", 2);
    emitter.sendModalAttemptedToDismissEvent("modal1");
    emitter.sendScreenPoppedEvent("c2");
    emitter.sendOnAppLaunched();
    double after = std::ceil(NSDate::date().timeIntervalSince1970() * 1000);

    // Sixteen sends less the one without a component id make fifteen events. Draining after the
    // wait lets a wrongly sent sixteenth arrive too, so that the size check below catches it.
    ASSERT_TRUE(script.waitForEvents(15));
    script.drain();
    const ScriptHost::Received expected = {
        {"CVX.ComponentWillAppear",
         {{"componentId", "c1"}, {"componentName", "Home"}, {"componentType", "Component"}}},
        {"CVX.ComponentDidAppear",
         {{"componentId", "c1"}, {"componentName", "Home"}, {"componentType", "Component"}}},
        {"CVX.ComponentDidDisappear",
         {{"componentId", "t1"}, {"componentName", "Title"}, {"componentType", "TopBarTitle"}}},
        {"CVX.NavigationButtonPressed", {{"componentId", "c1"}, {"buttonId", "save"}}},
        {"CVX.BottomTabSelected", {{"selectedTabIndex", 2}, {"unselectedTabIndex", 0}}},
        {"CVX.BottomTabLongPressed", {{"selectedTabIndex", 1}}},
        {"CVX.BottomTabPressed", {{"tabIndex", 3}}},
        {"CVX.CommandCompleted", nullptr},  // compared below
        {"CVX.SearchBarUpdated", {{"componentId", "c1"}, {"text", "query"}, {"isFocused", true}}},
        {"CVX.SearchBarCancelPressed", {{"componentId", "c1"}}},
        {"CVX.PreviewCompleted", {{"componentId", "c1"}, {"previewComponentId", "preview1"}}},
        {"CVX.ModalDismissed", {{"componentId", "modal1"}, {"modalsDismissed", 2}}},
        {"CVX.ModalAttemptedToDismiss", {{"componentId", "modal1"}}},
        {"CVX.ScreenPopped", {{"componentId", "c2"}}},
        {"CVX.AppLaunched", nullptr},
    };
    // The sizes must agree before the loop, which indexes both lists by the same position.
    ASSERT_EQ(script.received().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& [name, body] = script.received()[i];
        EXPECT_EQ(name, expected[i].first);
        if (name != "CVX.CommandCompleted")
            EXPECT_EQ(body, expected[i].second) << name;
    }

    // The command name comes first in the call, but each goes under its own key; the
    // time is whole milliseconds since 1970.
    const ScriptValue& completed = script.received()[7].second;
    EXPECT_EQ(completed["commandId"], "cmd7");
    EXPECT_EQ(completed["commandName"], "push");
    ASSERT_TRUE(completed["completionTime"].is_number());
    double time = completed["completionTime"].get<double>();
    EXPECT_EQ(time, std::floor(time));
    EXPECT_GE(time, before);
    EXPECT_LE(time, after);
    // Exactly the three keys checked above, so an extra one in the payload fails here.
    EXPECT_EQ(completed.size(), 3u);
}

TEST(EventEmitter, AppLaunchedRaisedBeforeAnyListenerArrivesOnceWhenTheFirstListens) {
    ScriptHost script;
    script.listen("CVX.ScreenPopped");  // for draining
    auto module = moduleOf(script);

    script.emitter()->sendOnAppLaunched();
    // Raised twice on purpose: what is owed is a single event, not one for each call.
    script.emitter()->sendOnAppLaunched();
    script.drain();
    EXPECT_TRUE(script.eventsNamed("CVX.AppLaunched").empty());
    EXPECT_TRUE(module->appLaunchedEventDeferred());

    script.listen("CVX.AppLaunched");
    // The owed event goes out on the module's queue, right after the listener is counted.
    ASSERT_TRUE(script.waitUntil([&] { return !script.eventsNamed("CVX.AppLaunched").empty(); }));
    // Waiting ends at the first arrival; draining afterwards gives a duplicate the chance to show
    // up before the count is checked.
    script.drain();
    ASSERT_EQ(script.eventsNamed("CVX.AppLaunched").size(), 1u);
    EXPECT_TRUE(script.eventsNamed("CVX.AppLaunched")[0].is_null());
    EXPECT_FALSE(module->appLaunchedEventDeferred());

    // Once someone listens, it goes out at once, and a second listener owes nothing.
    script.emitter()->sendOnAppLaunched();
    script.drain();
    // Two in all: the owed event from before and the one just sent.
    EXPECT_EQ(script.eventsNamed("CVX.AppLaunched").size(), 2u);

    // The count never drops: with the listener gone the event is not held back again.
    script.unlisten("CVX.AppLaunched");
    script.emitter()->sendOnAppLaunched();
    EXPECT_FALSE(module->appLaunchedEventDeferred());
    EXPECT_EQ(module->appLaunchedListenerCount(), 1);
}

TEST(EventEmitter, OtherEventsAreNotHeldBack) {
    ScriptHost script;
    script.listen("CVX.ScreenPopped");
    // Nobody listens to button presses: the event is dropped, not kept for later.
    script.emitter()->sendOnNavigationButtonPressed("c1", "b1");
    // The press has to be dealt with before the listener below is added; otherwise it could still
    // be under way and reach that listener.
    script.drain();
    script.listen("CVX.NavigationButtonPressed");
    script.drain();
    EXPECT_TRUE(script.eventsNamed("CVX.NavigationButtonPressed").empty());
}

TEST(EventEmitter, WithoutAHostEventsAreDroppedQuietly) {
    CVXEventEmitter emitter;
    EXPECT_EQ(emitter.host(), nullptr);
    EXPECT_NO_THROW(emitter.sendScreenPoppedEvent("c1"));
    EXPECT_NO_THROW(emitter.sendOnAppLaunched());
}

TEST(EventEmitter, KeepsTheFirstHost) {
    ScriptHost script;
    // A second host that differs from the script's own, so the comparison below can tell whether
    // setHost replaced it.
    auto other = RCTHost::create([] { return nullptr; });
    script.emitter()->setHost(other);
    EXPECT_EQ(script.emitter()->host(), script.host());
}
