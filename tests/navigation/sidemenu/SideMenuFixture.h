#pragma once

// Side menus in the launched fixture app: layout helpers for the scripts, and the
// container, its sides and screens the tests look at.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "navigation/screens/CVXComponentViewController.h"
#include "navigation/sidemenu/CVXSideMenuChildViewController.h"
#include "navigation/sidemenu/CVXSideMenuViewController.h"
#include "navigation/startup/Corvex.h"
#include "platform/foundation/Clock.h"
#include "tests/navigation/support/FixtureAppDelegate.h"
#include "tests/navigation/support/LaunchedApp.h"

class SideMenuAppTest : public LaunchedAppTest<FixtureAppDelegate> {
protected:
    void SetUp() override {
        LaunchedAppTest<FixtureAppDelegate>::SetUp();
        script.eval(R"(
            globalThis.sideMenu = function (id, sides, options) {
              return { type: 'SideMenuRoot', id: id, data: { options: options || {} }, children: sides };
            };
            globalThis.sideMenuSide = function (type, id, child) {
              return { type: type, id: id, data: {}, children: child ? [child] : [] };
            };
            globalThis.center = function (child) { return sideMenuSide('SideMenuCenter', 'center', child); };
            globalThis.left = function (child) { return sideMenuSide('SideMenuLeft', 'left', child); };
            globalThis.right = function (child) { return sideMenuSide('SideMenuRight', 'right', child); };
        )");
    }

    ScriptValue setRoot(const std::string& layout) {
        return script.run("nav.setRoot('root', {root: " + layout + "})");
    }
    // Merges without moving the clock, so that the drawer's animations can be timed from it.
    void merge(const std::string& componentId, const std::string& options) {
        script.start("nav.mergeOptions('" + componentId + "', " + options + ")");
        AppScriptDriver::fence();
    }
    // A side menu with a centre screen "C" and a left screen "L" (and a right one "R" when
    // asked), set as root; options for the root node.
    std::shared_ptr<CVXSideMenuViewController> setSideMenuRoot(const std::string& options = "{}",
                                                               bool withRight = false) {
        std::string sides = "[center(component('C')), left(component('L'))" +
                            std::string(withRight ? ", right(component('R'))" : "") + "]";
        auto outcome = setRoot("sideMenu('SM', " + sides + ", " + options + ")");
        EXPECT_EQ(outcome["value"], "SM") << outcome.dump();
        return sideMenu();
    }

    std::shared_ptr<CVXSideMenuViewController> sideMenu() {
        return std::dynamic_pointer_cast<CVXSideMenuViewController>(window()->rootViewController());
    }
    static std::shared_ptr<CVXComponentViewController> screen(const std::string& componentId) {
        return std::dynamic_pointer_cast<CVXComponentViewController>(Corvex::findViewController(componentId));
    }
    // Moves the clock and lets the main queue run after it.
    static void advance(double seconds) {
        PlatformClock::advance(seconds);
        AppScriptDriver::fence();
    }
    // The appearance events of the screens, as "name id".
    std::vector<std::string> appearances() {
        std::vector<std::string> seen;
        for (const auto& event : script.takeEvents()) {
            const std::string name = event[0].get<std::string>();
            if (name == "CVX.ComponentDidAppear" || name == "CVX.ComponentDidDisappear")
                seen.push_back(name.substr(4) + " " + event[1].value("componentId", ""));
        }
        return seen;
    }
};
