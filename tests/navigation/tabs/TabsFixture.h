/*
 * Extends the launched app with script functions that build tab layouts, and with C++ helpers that
 * run commands and find the resulting native objects. A test passes pieces of script to setRoot()
 * or merge(), gets the outcome back, and then reads the controllers from the window. The lookups
 * keep nothing between calls, so they follow a change of root. Only a root that is already shown
 * can be found through bottomTabs() or topTabs().
 */
#pragma once

// Bottom and top tabs in the launched fixture app: layout helpers for the scripts, and
// the controllers, bars and views the tests look at.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/CVXReactView.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/screens/CVXComponentViewController.h"
#include "navigation/startup/Corvex.h"
#include "navigation/tabs/CVXBottomTabsController.h"
#include "navigation/tabs/CVXTopTabsViewController.h"
#include "navigation/tabs/UITabBarController+CVXUtils.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UITabBar.h"
#include "platform/uikit/UITabBarItem.h"
#include "tests/navigation/support/FixtureAppDelegate.h"
#include "tests/navigation/support/LaunchedApp.h"

class TabsAppTest : public LaunchedAppTest<FixtureAppDelegate> {
protected:
    // The base class goes first, because it launches the app whose script engine takes the
    // functions below. They are set on globalThis so that later scripts see them, and tab() relies
    // on a global component() function.
    void SetUp() override {
        LaunchedAppTest<FixtureAppDelegate>::SetUp();
        script.eval(R"(
            globalThis.bottomTabs = function (id, children, options) {
              return { type: 'BottomTabs', id: id, data: { options: options || {} }, children: children };
            };
            globalThis.topTabs = function (id, children, options) {
              return { type: 'TopTabs', id: id, data: { options: options || {} }, children: children };
            };
            // A tab: a screen with its bottomTab options.
            globalThis.tab = function (id, bottomTab, name) {
              return component(id, { bottomTab: bottomTab || { text: id } }, name);
            };
        )");
    }

    // Sets the layout (a script expression) as root and answers the outcome.
    ScriptValue setRoot(const std::string& layout) {
        return script.run("nav.setRoot('root', {root: " + layout + "})");
    }
    // The id is put in quotes here, but the options are pasted in as script source, so they must
    // be a valid expression such as an object literal.
    ScriptValue merge(const std::string& componentId, const std::string& options) {
        return script.run("nav.mergeOptions('" + componentId + "', " + options + ")");
    }

    // Null while the root is of another kind.
    std::shared_ptr<CVXBottomTabsController> bottomTabs() {
        return std::dynamic_pointer_cast<CVXBottomTabsController>(window()->rootViewController());
    }
    std::shared_ptr<CVXTopTabsViewController> topTabs() {
        return std::dynamic_pointer_cast<CVXTopTabsViewController>(window()->rootViewController());
    }
    static std::shared_ptr<CVXComponentViewController> screen(const std::string& componentId) {
        return std::dynamic_pointer_cast<CVXComponentViewController>(Corvex::findViewController(componentId));
    }
    // The item of the tab at `index` and the dots on its icon.
    std::shared_ptr<UITabBarItem> item(size_t index) { return bottomTabs()->tabBar()->items().at(index); }
    // Returns all subviews of the icon, so the count is right only while dots are the only views
    // added there. A tab with no icon yet gives an empty list.
    std::vector<std::shared_ptr<UIView>> dotsOnTab(size_t index) {
        auto icon = UITabBarControllerCVXUtils::getTabIcon(*bottomTabs(), index);
        return icon ? icon->subviews() : std::vector<std::shared_ptr<UIView>>();
    }
    // Lays the window out and lets the main queue run.
    void layout() {
        // Layout first, then the fence, so that work which the layout puts on the main queue has
        // run when this returns.
        window()->layoutIfNeeded();
        AppScriptDriver::fence();
    }
    // Keeps the events whose name starts with the tab prefix, in the order they were sent.
    // Pressed, selected and long pressed all match, while events of screens are left out.
    static std::vector<ScriptValue> tabEvents(const ScriptValue& events) {
        std::vector<ScriptValue> tabs;
        for (const auto& event : events) {
            const std::string name = event[0].get<std::string>();
            if (name.rfind("CVX.BottomTab", 0) == 0)
                tabs.push_back(event);
        }
        return tabs;
    }
};
