#pragma once

// An app launched on the fixture package whose root is a stack with the screen "A", with
// what the modal tests read: the modal events in order, what the window's root presents,
// the modal manager's lists.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/CVXLayoutManager.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/modals/CVXModalManager.h"
#include "tests/navigation/support/FixtureAppDelegate.h"
#include "tests/navigation/support/LaunchedApp.h"

namespace modal_tests {

using Strings = std::vector<std::string>;

// The modal events and command completions among the events, in order:
// "dismissed M 1", "attempted M", "completed showModal s1".
inline Strings modalEventsOf(const ScriptValue& events) {
    Strings list;
    for (const auto& event : events) {
        const auto& body = event[1];
        if (event[0] == "CVX.ModalDismissed") {
            list.push_back("dismissed " + body["componentId"].get<std::string>() + " " +
                           std::to_string(body["modalsDismissed"].get<long>()));
        } else if (event[0] == "CVX.ModalAttemptedToDismiss") {
            list.push_back("attempted " + body["componentId"].get<std::string>());
        } else if (event[0] == "CVX.CommandCompleted") {
            list.push_back("completed " + body["commandName"].get<std::string>() + " " +
                           body["commandId"].get<std::string>());
        }
    }
    return list;
}

// The appearance events in order: "will M", "did M", "gone M" (will appear, did appear,
// did disappear).
inline Strings appearanceEventsOf(const ScriptValue& events) {
    Strings list;
    for (const auto& event : events) {
        const char* kind = event[0] == "CVX.ComponentWillAppear"     ? "will "
                           : event[0] == "CVX.ComponentDidAppear"    ? "did "
                           : event[0] == "CVX.ComponentDidDisappear" ? "gone "
                                                                     : nullptr;
        if (kind)
            list.push_back(kind + event[1]["componentId"].get<std::string>());
    }
    return list;
}

// An app whose root is a stack with the screen "A".
class Modals : public LaunchedAppTest<FixtureAppDelegate> {
protected:
    void SetUp() override {
        LaunchedAppTest::SetUp();
        ASSERT_EQ(setRootStack({"A"})["state"], "resolved");
        script.takeEvents();
    }

    UIViewControllerPtr find(const std::string& componentId) {
        return executor()->layoutManager()->findComponentForId(componentId);
    }
    // Shows the screen `id` modally (command id "show<id>") and waits for the answer.
    ScriptValue show(const std::string& id, const std::string& options = "{}") {
        return script.run("nav.showModal('show" + id + "', component('" + id + "', " + options + "))");
    }
    // The component ids of what the main window's root presents, in turn.
    Strings presentedIds() {
        Strings ids;
        for (auto vc = window()->rootViewController()->presentedViewController(); vc;
             vc = vc->presentedViewController()) {
            ids.push_back(LayoutProtocol::layoutInfo(vc)->componentId);
        }
        return ids;
    }
    // Starts the commands in one turn of the scripts; answers their keys.
    std::vector<std::string> startInOneTurn(const std::vector<std::string>& promises) {
        std::string list;
        for (const auto& promise : promises) list += (list.empty() ? "track(" : ", track(") + promise + ")";
        std::vector<std::string> keys;
        for (const auto& key : script.eval("[" + list + "]")) keys.push_back(key.get<std::string>());
        return keys;
    }
    // Whether the window holds only its root's view.
    bool windowHoldsOnlyTheRoot() {
        auto views = window()->subviews();
        return views.size() == 1 && views.front() == window()->rootViewController()->view();
    }
    void expectManagerIdle() {
        EXPECT_TRUE(executor()->modalManager()->presentedModals().empty());
        EXPECT_TRUE(executor()->modalManager()->pendingDismissals().empty());
    }
};

}  // namespace modal_tests
