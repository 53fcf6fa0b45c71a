#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "navigation/assembly/CVXReactRootViewCreator.h"
#include "navigation/core/CVXEventEmitter.h"
#include "navigation/core/CVXReactComponentRegistry.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/screens/CVXComponentPresenter.h"
#include "navigation/screens/CVXComponentViewController.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/runtime/RCTHost.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIWindow.h"
#include "support/TempDirectory.h"
#include "support/runtime/TestHost.h"

// A running script host with the navigation library's event module, components for
// screens, titles and buttons, and a script that records every navigation event it hears.
//
// Components: "Screen" (a view with a text), "Title" (120 × 30), "NarrowButton" (30 × 30),
// "WideButton" (80 × 30), "TopAlignedButton" (a 30 × 30 box at the top of a 44 high view).
class ScreenFixture : public testing::Test {
protected:
    struct Event {
        std::string name;
        ScriptValue body;
    };

    void SetUp() override;
    void TearDown() override;

    // The events the script has heard so far, in order.
    std::vector<Event> events();
    // "<event name> <componentId>" for each event, and for button presses "... <buttonId>".
    std::vector<std::string> eventLines();
    void clearEvents();
    // Waits until the script has heard an event that eventLines() shows as `line`.
    bool waitForLine(const std::string& line);
    // Runs the main queue (with real waiting for the script thread) until the condition holds.
    bool waitFor(const std::function<bool()>& condition);
    // Waits until the script has heard `count` events (or more).
    bool waitForEvents(size_t count);

    // A screen as the controller factory builds it: a component presenter with its own
    // buttons presenter, the fixture's creator, emitter and registry.
    std::shared_ptr<CVXComponentViewController> makeScreen(const std::string& componentId,
                                                           const ScriptValue& options = ScriptValue::object(),
                                                           const ScriptValue& defaultOptions = nullptr,
                                                           const std::string& name = "Screen");
    static std::shared_ptr<CVXComponentPresenter> presenterOf(
        const std::shared_ptr<CVXComponentViewController>& screen);
    // Puts the controller at the root of a shown key window.
    void show(const UIViewControllerPtr& root);
    // Renders the screen and waits until its hosted view has mounted.
    bool renderAndMount(const std::shared_ptr<CVXComponentViewController>& screen);

    // A PNG icon of `size` points at scale 1 in the temporary folder, an opaque black
    // square; answers its file URI.
    std::string writeIcon(const std::string& name, CGSize size);

    static CVXNavigationOptionsPtr options(const ScriptValue& map) {
        return CVXNavigationOptions::create(map);
    }

    std::unique_ptr<TempDirectory> dir;
    std::unique_ptr<TestHost> scripts;
    std::shared_ptr<RCTHost> host;
    std::shared_ptr<CVXEventEmitter> emitter;
    std::shared_ptr<CVXReactRootViewCreator> creator;
    std::shared_ptr<CVXReactComponentRegistry> registry;
    std::shared_ptr<UIWindow> window;
};
