/*
 * Launches the fixture app on the older bridge and drives navigation from its scripts, checking
 * what the commands answer, which events come back and what a reload replaces. Commands go from
 * the script through the bridge module to the executor of the kept bridge manager, and the results
 * are read back from the script. The manager lives in the shared Corvex instance and outlasts a
 * single test, so it is cleared before and after each launch. Several tests compare executors to
 * tell a kept object from a rebuilt one. The last test needs no app and covers a module made
 * without an executor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "navigation/animations/ScreenAnimationController.h"
#include "navigation/overlays/CVXOverlayManager.h"
#include "navigation/screens/CVXExternalViewController.h"
#include "navigation/startup/CVXBridgeManager.h"
#include "navigation/startup/CVXBridgeModule.h"
#include "navigation/startup/CVXSplashScreenViewController.h"
#include "navigation/startup/CVXTurboManager.h"
#include "platform/quartz/CADisplayLink.h"
#include "platform/quartz/CALayer.h"
#include "platform/runtime/RCTBridge.h"
#include "tests/navigation/support/FixtureAppDelegate.h"
#include "tests/navigation/support/LaunchedApp.h"

namespace {

// The fixture app started on the older bridge.
class BridgeFixtureAppDelegate : public FixtureAppDelegate {
public:
    // Returning false here is what sends the launch down the bridge path; the bridge then loads
    // the same bundle that the fixture provides.
    bool bridgelessEnabled() const override { return false; }
    NSURLPtr sourceURLForBridge(const std::shared_ptr<NSObject>&) override { return bundleURL(); }
};

class BridgeApp : public LaunchedAppTest<BridgeFixtureAppDelegate> {
protected:
    void SetUp() override {
        // Graphs of earlier launches in this process must not answer for this one.
        Corvex::sharedInstance()->setTurboManager(nullptr);
        Corvex::sharedInstance()->setBridgeManager(nullptr);
        LaunchedAppTest::SetUp();
    }
    void TearDown() override {
        // The app is taken down first, and only then is the manager dropped, so it is still there
        // while the base class does its work.
        LaunchedAppTest::TearDown();
        Corvex::sharedInstance()->setBridgeManager(nullptr);
    }

    // Reads the shared instance on every call, so after a reload it shows the current state and
    // not one saved earlier.
    std::shared_ptr<CVXBridgeManager> manager() { return Corvex::sharedInstance()->bridgeManager(); }
    long count(const std::vector<std::string>& names, const std::string& name) {
        return std::count(names.begin(), names.end(), name);
    }
};

// Looks the module up by name in the runtime's list of module classes, which is separate from the
// modules handed to a bridge by extraModulesForBridge().
bool bridgeModuleClassIsRegistered() {
    auto classes = RCTGetModuleClasses();
    return std::any_of(classes.begin(), classes.end(),
                       [](const RCTModuleClass& c) { return c.moduleName() == CVXBridgeModule::kName; });
}

}  // namespace

TEST_F(BridgeApp, TheScriptsDriveTheCommandsThroughTheBridgeModuleAndHearTheEvents) {
    ASSERT_TRUE(delegate->bridge());
    EXPECT_EQ(Corvex::getBridge(), delegate->bridge());
    EXPECT_FALSE(Corvex::getHost()) << "the bridge path builds no host graph";
    ASSERT_TRUE(std::dynamic_pointer_cast<CVXSplashScreenViewController>(window()->rootViewController()));
    ASSERT_EQ(script.eval("nav === NativeModules.CVXBridgeModule"), true);
    EXPECT_EQ(script.eval("launches"), 1);
    // Its executor serves this bridge only.
    EXPECT_NE(CVXTurboCommandsHandler::sharedInstance(), manager()->commandsHandler());
    EXPECT_TRUE(manager()->commandsHandler()->readyToReceiveCommands());
    // Throws away the events of the launch, so that the lists compared at the end begin with the
    // first command below.
    script.takeEvents();

    ASSERT_EQ(setRootStack({"A"}), ScriptValue({{"state", "resolved"}, {"value", "Stack"}}));
    EXPECT_EQ(script.run("nav.push('push', 'A', component('B'))"),
              ScriptValue({{"state", "resolved"}, {"value", "B"}}));
    EXPECT_EQ(rootStackIds(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(script.run("nav.pop('pop', 'B', {})"), ScriptValue({{"state", "resolved"}, {"value", "B"}}));
    EXPECT_EQ(rootStackIds(), std::vector<std::string>{"A"});
    EXPECT_EQ(script.run("nav.showModal('modal', component('M'))"),
              ScriptValue({{"state", "resolved"}, {"value", "M"}}));
    EXPECT_TRUE(Corvex::findViewController("M"));
    EXPECT_EQ(script.run("nav.dismissModal('dismiss', 'M', {})"),
              ScriptValue({{"state", "resolved"}, {"value", "M"}}));
    // A pop of an unknown id must be rejected, and its command id, bad, must also be missing from
    // the completed commands checked below.
    AppScriptDriver::expectRejected(script.run("nav.pop('bad', 'Nowhere', {})"), "pop", "1012", "Nowhere");

    // Where the bridge module answers otherwise than the host's.
    EXPECT_EQ(script.run("nav.mergeOptions('A', {topBar: {title: {text: 'Merged'}}})"),
              ScriptValue({{"state", "resolved"}, {"value", "A"}}));
    EXPECT_EQ(script.run("nav.setDefaultOptions({topBar: {visible: true}})"),
              ScriptValue({{"state", "resolved"}, {"value", nullptr}}));
    auto constants = script.eval("nav.getNavigationConstantsSync()");
    EXPECT_EQ(constants.size(), 3u) << constants.dump();
    EXPECT_FALSE(constants.contains("backButtonId"));
    EXPECT_GT(constants["topBarHeight"].get<double>(), 0.0);
    // The call that answers through a promise must give the same constants as the synchronous one.
    EXPECT_EQ(script.run("nav.getNavigationConstants()")["value"], constants);
    EXPECT_EQ(script.eval("typeof nav.getConstants + ' ' + typeof nav.backButtonId"), "undefined undefined");
    EXPECT_EQ(script.run("nav.dismissAllOverlays('none')"),
              ScriptValue({{"state", "resolved"}, {"value", nullptr}}));

    // Every event came through the bridge, as on the host.
    auto events = script.takeEvents();
    auto names = AppScriptDriver::names(events);
    std::vector<std::string> completed;
    for (auto& body : AppScriptDriver::bodies(events, "CVX.CommandCompleted"))
        completed.push_back(body["commandId"].get<std::string>());
    // Six ids in the order the commands were sent. The rejected pop reports no completion, and
    // mergeOptions and setDefaultOptions are called without a command id, so they add nothing
    // either.
    EXPECT_EQ(completed, (std::vector<std::string>{"setRoot", "push", "pop", "modal", "dismiss", "none"}));
    std::vector<std::string> appeared;
    for (auto& body : AppScriptDriver::bodies(events, "CVX.ComponentDidAppear"))
        appeared.push_back(body["componentId"].get<std::string>());
    // A is listed twice because popping B uncovers it again. Dismissing the modal M does not add a
    // third A.
    EXPECT_EQ(appeared, (std::vector<std::string>{"A", "B", "A", "M"}));
    EXPECT_EQ(count(names, "CVX.ModalDismissed"), 1);
}

TEST_F(BridgeApp, AReloadEmptiesTheWindowToTheSplashScreenAndLaunchesFreshScripts) {
    ASSERT_EQ(setRootStack({"A"})["state"], "resolved");
    // The overlay has a window of its own apart from the root, so the reload has to clear it as
    // well as the root stack.
    ASSERT_EQ(script.run("nav.showOverlay('o', component('O', {}, 'Badge'))")["value"], "O");
    ASSERT_EQ(manager()->overlayManager()->overlayWindows().size(), 1u);
    // These references keep the old objects alive over the reload. A new executor therefore cannot
    // take the old one's address and pass for the same object.
    auto firstExecutor = manager()->commandsHandler();
    auto firstManager = manager();

    delegate->bridge()->reload();
    ASSERT_TRUE(waitForLaunches(1)) << "no second launch";
    EXPECT_TRUE(std::dynamic_pointer_cast<CVXSplashScreenViewController>(window()->rootViewController()));
    EXPECT_TRUE(manager()->overlayManager()->overlayWindows().empty());
    EXPECT_FALSE(Corvex::findViewController("A"));
    // Only one launch event is expected here, although the app has by now been started twice.
    auto names = AppScriptDriver::names(script.takeEvents());
    EXPECT_EQ(count(names, "CVX.AppLaunched"), 1);

    // The same manager built a fresh graph for the fresh scripts.
    EXPECT_EQ(manager(), firstManager);
    EXPECT_NE(manager()->commandsHandler(), firstExecutor);
    EXPECT_TRUE(manager()->commandsHandler()->readyToReceiveCommands());
    // Setting a root again shows that the fresh scripts reach the fresh executor: a script still
    // tied to the old graph would leave the window on the splash screen.
    EXPECT_EQ(script.run("nav.setRoot('again', {root: stack('Second', [component('Start')])})")["value"],
              "Second");
    EXPECT_EQ(rootStackIds(), std::vector<std::string>{"Start"});
}

TEST_F(BridgeApp, EachAskForModulesBuildsAFreshGraphInTheFirstBridgesManager) {
    auto bridge = delegate->bridge();
    // The modules are requested directly, twice for the same bridge, and the executor is saved in
    // between, because the second request replaces it in the manager.
    auto first = Corvex::extraModulesForBridge(bridge);
    auto firstExecutor = manager()->commandsHandler();
    auto second = Corvex::extraModulesForBridge(bridge);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(first[i].moduleName(), second[i].moduleName());
        // Within one request make() returns the same instance each time, while the two requests
        // give different instances under the same names. Modules kept from an earlier request
        // therefore belong to an older graph.
        EXPECT_NE(first[i].make(), second[i].make()) << first[i].moduleName();
        EXPECT_EQ(second[i].make(), second[i].make()) << "a class hands out the one instance";
    }
    auto module = std::dynamic_pointer_cast<CVXBridgeModule>(second[0].make());
    ASSERT_TRUE(module);
    EXPECT_NE(manager()->commandsHandler(), firstExecutor);
    // The newest module and the manager must share one executor; otherwise commands from the
    // scripts would go to a different executor from the one the manager exposes.
    EXPECT_EQ(module->commandsHandler(), manager()->commandsHandler());

    // Another bridge gets the kept manager, which keeps the first bridge.
    EXPECT_EQ(Corvex::sharedInstance()->getBridgeManagerForBridge(nullptr), manager());
    EXPECT_EQ(manager()->bridge(), bridge);
}

// The application's native screen, registered on the bridge route, shows where the
// scripts push it; its custom push, which has no script content of its own to wait for,
// moves at the next mount the bridge hears (an overlay's), not when the wait gives up.
TEST_F(BridgeApp, ANativeScreenRegisteredForTheBridgeIsPushedAtTheBridgesNextMount) {
    ASSERT_EQ(setRootStack({"A"})["state"], "resolved");
    auto native = std::make_shared<UIViewController>();
    ScriptValue passed;
    std::shared_ptr<RCTHost> hostGiven;
    // The function captures the locals by reference and records what it was given, so the test can
    // check the props and the host. It returns a screen the test also holds, which allows the
    // identity check at the end.
    Corvex::registerExternalComponent("Native",
                                      [&](const ScriptValue& props, const std::shared_ptr<RCTHost>& host) {
                                          passed = props;
                                          hostGiven = host;
                                          return native;
                                      });
    // The push is started and not waited for, because it is meant to stay pending. The returned
    // name is the key under which the script stores the result.
    auto pushed = script.start(R"(nav.push('push', 'A', {type: 'ExternalComponent', id: 'E', data: {
        name: 'Native', passProps: { photo: 7 }, options: { animations: { push: { content: {
          enter: { translationX: { from: 400, to: 0, duration: 300 } } } } } } }}))");
    AppScriptDriver::fence();
    EXPECT_EQ(passed, ScriptValue({{"photo", 7}}));
    EXPECT_EQ(hostGiven, delegate->bridge()->host());
    ASSERT_EQ(script.eval("results." + pushed)["state"], "pending");
    // The enter animation starts 400 points to the side, and m41 is the horizontal offset of the
    // transform. An offset of 0 means the animation has not begun.
    EXPECT_EQ(native->view()->layer()->transform().m41, 0) << "waiting for a mount";

    double started = PlatformClock::now();
    auto overlay = script.start("nav.showOverlay('o', component('O', {}, 'Badge'))");
    // Time moves one frame per pass, with a fence after each so that the scripts keep up. The
    // limit of 1 s on the platform clock ends the loop if the push never settles, and the check
    // after it then fails.
    while (script.eval("results." + pushed)["state"] == "pending" && PlatformClock::now() - started < 1) {
        PlatformClock::advance(CADisplayLink::kFrameInterval);
        AppScriptDriver::fence();
    }
    ASSERT_EQ(script.eval("results." + pushed)["state"], "resolved");
    // The animation lasts 300 ms. A push that waited out the whole limit would need at least the
    // limit plus 0.3 s, so finishing sooner proves that the overlay's mount started it.
    EXPECT_LT(PlatformClock::now() - started, ScreenAnimationController::kMountWaitLimit + 0.3)
        << "it moved when the overlay mounted";
    EXPECT_EQ(script.settle(overlay)["state"], "resolved");
    EXPECT_EQ(rootStackIds(), (std::vector<std::string>{"A", "E"}));
    auto stack = std::dynamic_pointer_cast<UINavigationController>(window()->rootViewController());
    auto wrapper = std::dynamic_pointer_cast<CVXExternalViewController>(stack->topViewController());
    ASSERT_TRUE(wrapper);
    // The stack holds a wrapper and not the application's screen itself; the screen that was
    // registered is found inside it.
    EXPECT_EQ(wrapper->boundViewController(), native);
}

TEST(BridgeModule, OneWithoutAnExecutorRejectsItsCommandsAndTheRuntimeNeverMakesOne) {
    // The module is not in the runtime's list, so the runtime cannot create one by itself, which
    // would leave it without an executor.
    EXPECT_FALSE(bridgeModuleClassIsRegistered());

    auto module = std::make_shared<CVXBridgeModule>(nullptr);
    std::vector<std::string> outcomes;
    // Both callbacks write to one list, so the final comparison checks the order and the number of
    // answers as well as their text. A command that answered twice would make the list too long.
    auto resolve = [&](const ScriptValue& value) { outcomes.push_back("resolved " + value.dump()); };
    auto reject = [&](const std::string& code, const std::string& message, const NSErrorPtr&) {
        outcomes.push_back(code + " " + message);
    };
    module->setRoot("r", ScriptValue::parse(R"({"root": {}})"), resolve, reject);
    module->mergeOptions("A", ScriptMap{}, resolve, reject);
    module->dismissAllOverlays("d", resolve, reject);
    // Reading the launch arguments needs no executor, so this call succeeds where the three before
    // it are rejected.
    module->getLaunchArgs(
        "a", [&](const ScriptValue&) { outcomes.push_back("args"); }, reject);
    // The run loop is pumped before the list is compared, so that answers queued on it are counted
    // too.
    NSRunLoop::mainRunLoop().runPending();
    const std::string message =
        "1016 CVXBridgeModule has no navigation executor: only the bridge start-up of the navigation library "
        "makes a working one";
    EXPECT_EQ(outcomes, (std::vector<std::string>{message, message, message, "args"}));
}
