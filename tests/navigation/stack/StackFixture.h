#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "navigation/assembly/CVXReactRootViewCreator.h"
#include "navigation/core/CVXReactComponentRegistry.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/screens/CVXComponentViewController.h"
#include "navigation/stack/CVXStackController.h"
#include "navigation/stack/CVXStackPresenter.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/uikit/UIWindow.h"
#include "tests/navigation/support/ScriptHost.h"

// Stacks of real screens hosting script components, in a visible window, with the
// scripts listening to the navigation events. Time moves only by advance().
class StackFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A screen showing the registered component `name` ("Home" by default).
    std::shared_ptr<CVXComponentViewController> screen(const std::string& id,
                                                       const ScriptValue& options = ScriptValue::object(),
                                                       const std::string& name = "Home");
    std::shared_ptr<CVXStackController> stack(const std::string& id,
                                              const std::vector<UIViewControllerPtr>& children,
                                              const ScriptValue& options = ScriptValue::object());
    // The stack as the window's root, on screen.
    std::shared_ptr<CVXStackController> show(const std::shared_ptr<CVXStackController>& stack);

    // Moves the clock and runs what falls due.
    void advance(double seconds = 0.5);
    bool waitUntil(const std::function<bool()>& done);
    // Platform version for the rest of the test.
    static void setSystemVersion(int major);

    // Events received since the last call of mark(), after everything sent has arrived.
    void mark();
    std::vector<ScriptValue> eventsSinceMark(const std::string& name);
    std::vector<std::string> eventNamesSinceMark();

    std::unique_ptr<ScriptHost> script;
    std::shared_ptr<CVXReactRootViewCreator> creator;
    std::shared_ptr<CVXReactComponentRegistry> registry;
    CVXNavigationOptionsPtr defaults;
    std::shared_ptr<UIWindow> window;

private:
    size_t mark_ = 0;
};

// {"componentId": id, "buttonId": button}
ScriptValue buttonEvent(const std::string& id, const std::string& button);
