/*
 * Drives the whole app through its script interface and checks what comes back on three paths: the
 * promise outcome, the events sent to the scripts, and the controller tree on screen. Commands go
 * in as script text with an id; a success must also send one completion event carrying that id.
 * Taking the events empties the log, so a test takes them between commands to tie the next ones to
 * a single command. Steps within a test build on the stack left by the step before, so their order
 * matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/AppDelegate.h"
#include "app/AppShell.h"
#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/CVXLayoutManager.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/stack/CVXStackController.h"
#include "navigation/startup/CVXSplashScreenViewController.h"
#include "tests/navigation/support/LaunchedApp.h"

namespace {

using EndToEnd = LaunchedAppTest<AppDelegate>;

// The payload of the only "CVX.CommandCompleted" among the events (null when not one).
ScriptValue commandCompleted(const ScriptValue& events) {
    auto all = AppScriptDriver::bodies(events, "CVX.CommandCompleted");
    // Two completions give null just as none does, so a command that reports itself twice fails
    // expectCompleted.
    return all.size() == 1 ? all[0] : ScriptValue();
}

// Checks the single completion event of one successful command. A failed ASSERT here leaves only
// this helper; the calling test goes on.
void expectCompleted(const ScriptValue& events, const std::string& name, const std::string& commandId) {
    auto completed = commandCompleted(events);
    ASSERT_TRUE(completed.is_object()) << events.dump();
    EXPECT_EQ(completed["commandName"], name);
    EXPECT_EQ(completed["commandId"], commandId);
    // The time may arrive as an integer or as a floating-point number, but must be whole: 1700 and
    // 1700.0 pass, 1700.5 does not.
    ASSERT_TRUE(
        completed["completionTime"].is_number_integer() ||
        (completed["completionTime"].is_number() &&
         completed["completionTime"].get<double>() == std::floor(completed["completionTime"].get<double>())))
        << completed.dump();
    // Three keys exactly, so a field added to the payload fails here.
    EXPECT_EQ(completed.size(), 3u);
}

// Expected payload of an appear or disappear event; it fits only components whose name is
// "Screen".
ScriptValue appearance(const std::string& id) {
    return {{"componentId", id}, {"componentName", "Screen"}, {"componentType", "Component"}};
}

}  // namespace

TEST_F(EndToEnd, TheScriptsDriveAStackThroughEveryCommandWithItsEventsAndResults) {
    ASSERT_TRUE(std::dynamic_pointer_cast<CVXSplashScreenViewController>(window()->rootViewController()));
    // Also clears the launch event, which would otherwise head the exact list compared after the
    // root is set.
    EXPECT_EQ(AppScriptDriver::names(script.takeEvents()), std::vector<std::string>{"CVX.AppLaunched"});

    // Set root: the splash screen goes, the stack shows its screen, then the command completes.
    auto root = script.run("nav.setRoot('setRoot1', {root: stack('Main', [component('Home')])})");
    EXPECT_EQ(root, ScriptValue({{"state", "resolved"}, {"value", "Main"}}));
    EXPECT_EQ(rootStackIds(), std::vector<std::string>{"Home"});
    auto events = script.takeEvents();
    EXPECT_EQ(AppScriptDriver::names(events),
              (std::vector<std::string>{"CVX.ComponentWillAppear", "CVX.ComponentDidAppear",
                                        "CVX.CommandCompleted"}));
    EXPECT_EQ(AppScriptDriver::bodies(events, "CVX.ComponentDidAppear").at(0), appearance("Home"));
    expectCompleted(events, "setRoot", "setRoot1");

    // Push with options: a title and a script button.
    auto push = script.run(
        "nav.push('push1', 'Home', component('Details', {topBar: {title: {text: 'Details'}, rightButtons: "
        "[{id: 'go', component: {name: 'Button', componentId: 'GoButton'}}]}}))");
    EXPECT_EQ(push["value"], "Details");
    EXPECT_EQ(rootStackIds(), (std::vector<std::string>{"Home", "Details"}));
    events = script.takeEvents();
    expectCompleted(events, "push", "push1");
    // Completion must come last, after the appearance events of the transition.
    EXPECT_EQ(AppScriptDriver::names(events).back(), "CVX.CommandCompleted");
    EXPECT_EQ(AppScriptDriver::bodies(events, "CVX.ComponentDidDisappear").at(0), appearance("Home"));
    // The match stops after "custom(", so the test does not depend on how the button's view is
    // printed.
    EXPECT_NE(tree().find("item=\"Details\" right=[custom("), std::string::npos) << tree();

    // Merge options: no result, the bar follows.
    script.eval("nav.mergeOptions('Details', {topBar: {title: {text: 'Details, renamed'}}})");
    // With no promise to wait on, the run loop gets a moment to carry the change to the bar.
    script.idle(0.3);
    EXPECT_NE(tree().find("item=\"Details, renamed\""), std::string::npos) << tree();
    EXPECT_FALSE(commandCompleted(script.takeEvents()).is_object());

    ASSERT_EQ(script.run("nav.push('push2', 'Details', component('Third'))")["value"], "Third");
    // Drops the completion of push2; left in the log, it would make two with that of pop1, and
    // expectCompleted would see null.
    script.takeEvents();

    // Pop names a screen below the top: the top goes, the promise answers the named id.
    EXPECT_EQ(script.run("nav.pop('pop1', 'Details', {})")["value"], "Details");
    // The stack was Home, Details, Third. Naming Details removes Third, so the promise value and
    // the id in the popped event differ.
    EXPECT_EQ(rootStackIds(), (std::vector<std::string>{"Home", "Details"}));
    events = script.takeEvents();
    expectCompleted(events, "pop", "pop1");
    auto popped = AppScriptDriver::bodies(events, "CVX.ScreenPopped");
    ASSERT_EQ(popped.size(), 1u) << events.dump();
    EXPECT_EQ(popped[0], ScriptValue({{"componentId", "Third"}}));

    // Failures: an unknown id, a pop-to target outside its stack, a stack of one.
    struct Failure {
        const char* command;
        const char* code;
        const char* message;
    };
    // 'Ghost' matches no component and gives 1012. 'Main' is the stack's own id: it is found, but
    // is not among the stack's children, hence 1011.
    const Failure failures[] = {
        {"nav.pop('pop2', 'Ghost', {})", "1012", "Popping component failed - componentId 'Ghost' not found"},
        {"nav.popTo('popTo1', 'Ghost', {})", "1012",
         "PopTo component failed - componentId 'Ghost' not found"},
        {"nav.popToRoot('popToRoot1', 'Ghost', {})", "1012",
         "PopToRoot component failed - componentId 'Ghost' not found"},
        {"nav.popTo('popTo2', 'Main', {})", "1011", "component not found in stack"},
    };
    // Taken once before the loop: none of the four rejected commands may change the tree.
    const std::string before = tree();
    for (const auto& failure : failures) {
        auto outcome = script.run(failure.command);
        EXPECT_EQ(outcome["state"], "rejected") << failure.command;
        EXPECT_EQ(outcome["code"], failure.code) << failure.command;
        EXPECT_EQ(outcome["message"], failure.message) << failure.command;
        EXPECT_EQ(outcome["domain"], "com.corvexkit") << failure.command;
        // The error's user info repeats the message as its failure reason.
        EXPECT_EQ(outcome["userInfo"]["NSLocalizedFailureReason"], failure.message) << outcome.dump();
    }
    EXPECT_EQ(tree(), before);
    EXPECT_FALSE(commandCompleted(script.takeEvents()).is_object());

    // Pop to: down to the named screen.
    ASSERT_EQ(script.run("nav.push('push3', 'Details', component('Fourth'))")["value"], "Fourth");
    // The stack is now Home, Details, Fourth, so the popTo below has two screens to remove in one
    // command.
    script.takeEvents();
    EXPECT_EQ(script.run("nav.popTo('popTo3', 'Home', {})")["value"], "Home");
    EXPECT_EQ(rootStackIds(), std::vector<std::string>{"Home"});
    expectCompleted(script.takeEvents(), "popTo", "popTo3");

    // Pop to root, named by a screen above the root.
    ASSERT_EQ(script.run("nav.push('push4', 'Home', component('Fifth'))")["value"], "Fifth");
    ASSERT_EQ(script.run("nav.push('push5', 'Fifth', component('Sixth'))")["value"], "Sixth");
    script.takeEvents();
    // The value is the id named in the call, although Sixth itself is gone by then.
    EXPECT_EQ(script.run("nav.popToRoot('popToRoot2', 'Sixth', {})")["value"], "Sixth");
    EXPECT_EQ(rootStackIds(), std::vector<std::string>{"Home"});
    expectCompleted(script.takeEvents(), "popToRoot", "popToRoot2");

    // A stack of one pops nothing.
    auto lone = script.run("nav.pop('pop3', 'Home', {})");
    // Same code as for an unknown id, but Home exists here, so the message differs and names no
    // id.
    EXPECT_EQ(lone["code"], "1012");
    EXPECT_EQ(lone["message"], "popping component failed");
    EXPECT_FALSE(commandCompleted(script.takeEvents()).is_object());

    // Set stack root: new children; the promise answers the id the script named.
    auto stackRoot =
        script.run("nav.setStackRoot('setStackRoot1', 'Home', [component('N1'), component('N2')])");
    EXPECT_EQ(stackRoot["value"], "Home");
    EXPECT_EQ(rootStackIds(), (std::vector<std::string>{"N1", "N2"}));
    expectCompleted(script.takeEvents(), "setStackRoot", "setStackRoot1");
    // After all these commands, no controller may still be held as pending.
    EXPECT_TRUE(executor()->layoutManager()->pendingViewControllers().empty());
}

TEST_F(EndToEnd, DefaultOptionsReachScreensMadeLaterAndTheTreeOnScreen) {
    script.eval("nav.setDefaultOptions({topBar: {title: {text: 'Untitled'}}})");
    ASSERT_EQ(script.run("nav.setRoot('r', {root: stack('Main', [component('Home')])})")["state"],
              "resolved");
    EXPECT_NE(tree().find("id=Home item=\"Untitled\""), std::string::npos) << tree();

    // New defaults replace the old ones as a whole, on the controllers already shown too.
    script.eval("nav.setDefaultOptions({topBar: {backButton: {title: 'Back'}}})");
    script.idle(0.1);
    auto home = Corvex::findViewController("Home");
    auto defaults = LayoutProtocol::adopter(home)->defaultOptions();
    ASSERT_TRUE(defaults);
    // The earlier 'Untitled' is gone although the new defaults say nothing about the title, which
    // shows a replacement and not a merge.
    EXPECT_FALSE(defaults->topBar->title->text->hasValue());
    EXPECT_EQ(defaults->topBar->backButton->title->get(), "Back");
    // Compares the options handles themselves, so the root stack and Home must share one set of
    // defaults.
    EXPECT_EQ(LayoutProtocol::adopter(window()->rootViewController())->defaultOptions(), defaults);

    // A screen pushed now is made with them.
    ASSERT_EQ(script.run("nav.push('p', 'Home', component('Next'))")["value"], "Next");
    EXPECT_EQ(LayoutProtocol::adopter(Corvex::findViewController("Next"))->defaultOptions(), defaults);
}

TEST_F(EndToEnd, AReloadBringsBackTheSplashScreenAndLaunchesTheScriptsAgain) {
    ASSERT_EQ(script.run("nav.setRoot('r', {root: stack('Main', [component('Home')])})")["state"],
              "resolved");
    // Makes sure the splash screen has been replaced, so that finding it after the reload proves
    // something.
    ASSERT_TRUE(std::dynamic_pointer_cast<CVXStackController>(window()->rootViewController()));

    Corvex::getHost()->reload();
    ASSERT_TRUE(waitForLaunches(1)) << "no second launch";
    EXPECT_TRUE(std::dynamic_pointer_cast<CVXSplashScreenViewController>(window()->rootViewController()));
    EXPECT_TRUE(executor()->readyToReceiveCommands());
    // The old screens' disappearance may reach the fresh scripts first; the launch comes once.
    auto names = AppScriptDriver::names(script.takeEvents());
    // The first launch event was never taken in this test, yet one is expected: the log starts
    // afresh with the reloaded scripts.
    EXPECT_EQ(std::count(names.begin(), names.end(), "CVX.AppLaunched"), 1);
    EXPECT_EQ(names.back(), "CVX.AppLaunched");

    // The fresh scripts answer with a root of their own.
    auto root = script.run("nav.setRoot('again', {root: stack('Second', [component('Start')])})");
    EXPECT_EQ(root["value"], "Second");
    EXPECT_EQ(rootStackIds(), std::vector<std::string>{"Start"});
}

TEST_F(EndToEnd, TheAppShellPrintsEachReportAndFinishesTheRun) {
    std::string printed;
    // The sink writes to a local string by reference, so the previous one has to be put back
    // before that string goes out of scope.
    auto previous = AppShell::setOutput([&](const std::string& text) { printed += text; });
    ASSERT_EQ(script.run("nav.setRoot('r', {root: stack('Main', [component('Home')])})")["state"],
              "resolved");
    script.eval("NativeModules.AppShell.report('setRoot', 'Main'); NativeModules.AppShell.print('hello')");
    script.idle(0.1);
    // The value is printed as quoted JSON under a heading, and the controller tree goes out with
    // it.
    EXPECT_NE(printed.find("== setRoot -> \"Main\"\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("CVXStackController id=Main"), std::string::npos) << printed;
    EXPECT_NE(printed.find("hello\n"), std::string::npos) << printed;

    // An interval keeps the run loop busy for ever: only the finish ends the run.
    AppShell::resetExitCode();
    script.eval(
        "setInterval(function () {}, 100); setTimeout(function () { NativeModules.AppShell.finish(3); }, "
        "1000)");
    // Blocks until the script calls finish after about a second, some ten interval ticks in;
    // without that call the test would hang here.
    NSRunLoop::mainRunLoop().run();
    EXPECT_EQ(AppShell::exitCode(), 3);
    AppShell::setOutput(previous);
}

TEST_F(EndToEnd, TheScriptsFindTheMediaModulesOfTheApp) {
    // The check uses the script's "in" operator, so it proves that each module is present without
    // calling it. Names are pasted between single quotes and must not contain one.
    for (const char* name : {"OpusDecode", "RNImageRounder", "RSSignatureViewManager",
                             "ReactNativeZentoPagedContacts", "ZentoRNTextSize"})
        EXPECT_EQ(script.eval(std::string("'") + name + "' in NativeModules"), true) << name;
}
