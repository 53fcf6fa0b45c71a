#pragma once

// An app launched for real on the fixture package tests/fixtures/apps/navigation-app: the
// application, its delegate (the test's choice), the runtime host on the package's
// bundle and the navigation graph, with a driver that issues commands from the scripts
// and reads their outcome and the events they received. Header only: the navigation and
// the app tests both use it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/startup/CVXCommandsHandler.h"
#include "navigation/startup/CVXTurboCommandsHandler.h"
#include "navigation/startup/Corvex.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/runtime/RCTBridge.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTInstance.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIControllerTreeDump.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIWindow.h"
#include "support/PlatformSandbox.h"

// The host the launched app's scripts run on: the navigation graph's, else the bridge's.
inline std::shared_ptr<RCTHost> launchedAppHost() {
    if (auto host = Corvex::getHost())
        return host;
    auto bridge = Corvex::getBridge();
    return bridge ? bridge->host() : nullptr;
}

// Evaluates in the host's current instance, issues tracked commands (the fixture bundle's
// track() keeps each promise's outcome under a key) and lets the manual clock move while
// they run. Between clock steps it waits on a fence (the script thread and every other
// thread idle, the main queue empty), never for an interval of real time, so what a test
// sees depends on the clock alone.
class AppScriptDriver {
public:
    static constexpr double kStep = 0.05;

    ScriptValue eval(const std::string& source) {
        auto host = launchedAppHost();
        auto instance = host ? host->instance() : nullptr;
        if (!instance) {
            ADD_FAILURE() << "no script instance to evaluate in";
            return {};
        }
        NSErrorPtr error;
        auto value = instance->evaluateScriptSync(source, "test.js", &error);
        EXPECT_FALSE(error) << error->localizedDescription() << "\n  in: " << source;
        return value;
    }

    // Starts a command: `promise` is a script expression answering its promise.
    std::string start(const std::string& promise) {
        auto key = eval("track(" + promise + ")");
        return key.is_string() ? key.get<std::string>() : std::string();
    }

    // Runs the work in flight to the fence, then moves the clock in steps (to the fence
    // after each) until the promise settles or `clockSeconds` have passed; answers its
    // outcome ({state, value} or {state, code, message, domain, ...}).
    ScriptValue settle(const std::string& key, double clockSeconds = 10) {
        ScriptValue outcome;
        for (double t = 0;; t += kStep) {
            fence();
            outcome = eval("results." + key);
            if (outcome.is_object() && outcome.value("state", "") != "pending")
                return outcome;
            if (t >= clockSeconds)
                break;
            PlatformClock::advance(kStep);
        }
        ADD_FAILURE() << "the promise " << key << " did not settle: " << outcome.dump();
        return outcome;
    }

    ScriptValue run(const std::string& promise) { return settle(start(promise)); }

    // Runs main-queue work until no other thread has work and the main queue is empty.
    // Does not move the clock.
    static void fence() {
        EXPECT_TRUE(NSRunLoop::mainRunLoop().runUntilIdle()) << "the threads did not come to rest";
    }
    // Moves the clock in steps, running to the fence between them.
    void idle(double clockSeconds = 0.5) {
        fence();
        for (double t = 0; t < clockSeconds; t += kStep) {
            PlatformClock::advance(kStep);
            fence();
        }
    }

    // The events the scripts received since the last call: [name, body] pairs.
    ScriptValue takeEvents() {
        fence();
        return eval("takeEvents()");
    }
    static std::vector<std::string> names(const ScriptValue& events) {
        std::vector<std::string> list;
        for (const auto& event : events) list.push_back(event[0].get<std::string>());
        return list;
    }
    static std::vector<ScriptValue> bodies(const ScriptValue& events, const std::string& name) {
        std::vector<ScriptValue> list;
        for (const auto& event : events) {
            if (event[0] == name)
                list.push_back(event[1]);
        }
        return list;
    }

    // Checks that a command's outcome is the navigation library's rejection with `code`
    // whose message contains `message`.
    static void expectRejected(const ScriptValue& outcome, const std::string& command,
                               const std::string& code, const std::string& message) {
        EXPECT_EQ(outcome["state"], "rejected") << command;
        EXPECT_EQ(outcome["code"], code) << command;
        EXPECT_EQ(outcome["domain"], "com.corvexkit") << command;
        EXPECT_NE(outcome.value("message", std::string()).find(message), std::string::npos)
            << command << ": " << outcome.value("message", std::string());
    }
};

// A launched app with the delegate D on the fixture package.
template <class D>
class LaunchedAppTest : public testing::Test {
protected:
    void SetUp() override {
        sandbox = std::make_unique<PlatformSandbox>(PlatformSandbox::fixtureApp(package));
        UIApplication::resetSharedApplication();
        application = UIApplication::sharedApplication();
        delegate = std::make_shared<D>();
        application->setDelegate(delegate);
        if (launchIntoBackground)
            application->launchIntoBackgroundWithOptions(launchOptions);
        else
            application->launchWithOptions(launchOptions);
        ASSERT_TRUE(waitForLaunches(1)) << "the app did not launch";
    }

    void TearDown() override {
        if (auto host = launchedAppHost())
            host->invalidate();
        NSRunLoop::mainRunLoop().runPending();
        application->setDelegate(nullptr);
        UIApplication::resetSharedApplication();
    }

    // Waits (running the loop and the clock) until the scripts heard "CVX.AppLaunched"
    // `count` times in all.
    bool waitForLaunches(int count) {
        for (int i = 0; i < 400; ++i) {
            AppScriptDriver::fence();
            auto host = launchedAppHost();
            auto instance = host ? host->instance() : nullptr;
            if (instance && instance->isLoaded() && script.eval("launches").get<int>() >= count)
                return true;
            PlatformClock::advance(AppScriptDriver::kStep);
        }
        return false;
    }

    std::shared_ptr<UIWindow> window() { return delegate->window(); }
    std::string tree() { return UIControllerTreeDump(window()); }
    // The component ids of the screens of the window's root stack, bottom first (none when
    // the root is no stack).
    std::vector<std::string> rootStackIds() {
        std::vector<std::string> ids;
        auto stack = std::dynamic_pointer_cast<UINavigationController>(window()->rootViewController());
        if (!stack)
            return ids;
        for (auto& child : stack->viewControllers())
            ids.push_back(LayoutProtocol::layoutInfo(child)->componentId);
        return ids;
    }
    std::shared_ptr<CVXCommandsHandler> executor() { return CVXTurboCommandsHandler::sharedInstance(); }

    // A set root of a stack "Stack" with the screens, each with its title; settled.
    ScriptValue setRootStack(const std::vector<std::string>& screens) {
        std::string children;
        for (const auto& id : screens) {
            if (!children.empty())
                children += ", ";
            children += "component('" + id + "', {topBar: {title: {text: '" + id + "'}}})";
        }
        return script.run("nav.setRoot('setRoot', {root: stack('Stack', [" + children + "])})");
    }

    // The app package under tests/fixtures/apps that is the main bundle.
    std::string package = "navigation-app";
    // What the application is launched with.
    ScriptValue launchOptions = ScriptValue::object();
    // Launched by the system for background work: the application stays in the background.
    bool launchIntoBackground = false;
    std::unique_ptr<PlatformSandbox> sandbox;
    std::shared_ptr<UIApplication> application;
    std::shared_ptr<D> delegate;
    AppScriptDriver script;
};
