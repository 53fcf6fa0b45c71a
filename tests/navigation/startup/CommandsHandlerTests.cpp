/*
 * Launches an application for each fixture test, sends it navigation commands, and checks the
 * answers, the emitted events and the view controllers left in the window. Most commands go in as
 * script text: run waits for an outcome, while start hands back a key that eval and settle use to
 * look at a promise still in flight. A few tests call the executor or the module directly, where
 * C++ callbacks or threads matter. Events pile up between commands, so tests that count them drain
 * the queue first. Direction settings and process arguments outlive a test, so whoever changes
 * them puts them back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/CVXLayoutManager.h"
#include "navigation/core/CVXReactView.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/screens/CVXComponentViewController.h"
#include "navigation/startup/CVXAppDelegate.h"
#include "navigation/startup/CVXSplashScreenViewController.h"
#include "navigation/startup/CVXTurboModule.h"
#include "platform/foundation/NSProcessInfo.h"
#include "platform/foundation/NSURL.h"
#include "platform/runtime/RCTI18nUtil.h"
#include "platform/runtime/RCTSurface.h"
#include "platform/runtime/RCTSurfacePresenter.h"
#include "platform/uikit/UIAppearance.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UIViewControllerPreviewing.h"
#include "tests/navigation/support/FixtureAppDelegate.h"
#include "tests/navigation/support/LaunchedApp.h"

namespace {

using Commands = LaunchedAppTest<FixtureAppDelegate>;

// The same scripts in a package without launch images.
class WithoutSplash : public LaunchedAppTest<FixtureAppDelegate> {
protected:
    // Chosen in the constructor because GoogleTest constructs the fixture before it calls SetUp,
    // so the package name is in place before any set-up code runs.
    WithoutSplash() { package = "navigation-app-no-splash"; }
};

// Looks through a batch that takeEvents has already handed over, so the caller decides which
// stretch of time the answer covers. One matching event is enough.
bool hasCommandCompleted(const ScriptValue& events) {
    return !AppScriptDriver::bodies(events, "CVX.CommandCompleted").empty();
}

}  // namespace

// No command has been sent when the body starts, so the root controller is still the one the
// launch itself installed. The constants are read in that state and once more after a stack
// exists.
TEST_F(Commands, LaunchShowsTheSplashScreenAndTheModuleAnswersItsConstantsAndArguments) {
    ASSERT_TRUE(std::dynamic_pointer_cast<CVXSplashScreenViewController>(window()->rootViewController()));
    EXPECT_TRUE(window()->isKeyWindow());

    // With the splash screen up there is neither a top bar nor bottom tabs, so both heights are
    // zero. The status bar height follows the platform's safe area instead of a fixed number.
    auto constants = script.eval("nav.getConstants()");
    EXPECT_EQ(constants["backButtonId"], "");
    EXPECT_EQ(constants["topBarHeight"], 0.0);
    EXPECT_EQ(constants["bottomTabsHeight"], 0.0);
    EXPECT_EQ(constants["statusBarHeight"], PlatformSettings::current().safeAreaTop);
    EXPECT_EQ(script.eval("nav.backButtonId"), "");

    // The first argument of a process is its own program name, so this check relies on the test
    // binary keeping test_navigation in its name.
    auto args = script.run("nav.getLaunchArgs('args1')");
    ASSERT_EQ(args["state"], "resolved");
    ASSERT_TRUE(args["value"].is_array());
    ASSERT_FALSE(args["value"].empty());
    EXPECT_NE(args["value"][0].get<std::string>().find("test_navigation"), std::string::npos);

    // Asking again after the stack is shown must give a positive height. An answer cached from the
    // first getConstants call would still be 0.
    ASSERT_EQ(setRootStack({"A"})["state"], "resolved");
    EXPECT_GT(script.eval("nav.getConstants()")["topBarHeight"].get<double>(), 0.0);
}

// The cases share one stack and run one after another, so each depends on the previous one having
// left the tree as it was.
TEST_F(Commands, ACommandThatCannotBeBuiltOrFindsNoTargetRejectsAndChangesNothing) {
    ASSERT_EQ(setRootStack({"A"})["value"], "Stack");
    // Drops the events of the set-up command. Its completion would otherwise be counted against
    // the first case.
    script.takeEvents();
    const std::string before = tree();

    struct Case {
        const char* command;
        const char* code;
        const char* names;  // what the message must mention
    };
    // In this table 1015 goes with a layout that cannot be built and 1014 with a target that does
    // not serve. In c3 and c10 a valid component precedes the bad sibling, so a failure halfway
    // through a list must not leave the good one behind. In c7 the target id exists, but it names
    // the stack and not a screen that could show a preview.
    const Case cases[] = {
        {"nav.setRoot('c1', {root: {type: 'Carousel', id: 'x'}})", "1015",
         "Unknown controller type Carousel"},
        {"nav.setRoot('c2', {})", "1015", "setRoot: argument 2 (layout) has no \"root\""},
        // A layout the script left out is named as the argument it is.
        {"nav.setRoot('c2b')", "1015", "setRoot: argument 2 (layout) is missing"},
        {"nav.push('c2c', 'A')", "1015", "push: argument 3 (layout) is missing"},
        {"nav.push('c2d', 'A', null)", "1015", "push: argument 3 (layout) is missing"},
        {"nav.showModal('c2e')", "1015", "showModal: argument 2 (layout) is missing"},
        {"nav.showOverlay('c2f')", "1015", "showOverlay: argument 2 (layout) is missing"},
        {"nav.setStackRoot('c2g', 'A')", "1015", "setStackRoot: argument 3 (children) is missing"},
        {"nav.setRoot('c3', {root: stack('S', [component('B'), {type: 'Sheet', id: 'y'}])})", "1015",
         "Sheet"},
        {"nav.push('c4', 'Nowhere', component('B'))", "1014", "'Nowhere'"},
        {"nav.push('c5', 'A', {type: 'Sheet', id: 'B'})", "1015", "Sheet"},
        {"nav.push('c6', 'A', {type: 'ExternalComponent', id: 'E', data: {name: 'Camera'}})", "1015",
         "'Camera'"},
        {"nav.push('c7', 'Stack', component('P', {preview: {reactTag: 7}}))", "1014", "'Stack'"},
        {"nav.setStackRoot('c8', 'Nowhere', [component('B')])", "1014", "'Nowhere'"},
        {"nav.setStackRoot('c9', 'A', [])", "1015", "no children"},
        {"nav.setStackRoot('c10', 'A', [component('B'), {type: 'X', id: 'y'}])", "1015",
         "Unknown controller type X"},
    };
    for (const auto& c : cases) {
        auto outcome = script.run(c.command);
        AppScriptDriver::expectRejected(outcome, c.command, c.code, c.names);
        // The code arrives twice, as text and as a number: "1015" in code must go with 1015 in
        // nativeCode.
        EXPECT_EQ(outcome["nativeCode"], std::stol(c.code)) << c.command;
        // Gives late effects time to appear. Comparing the tree straight after the rejection would
        // miss a change that arrives a moment later.
        script.idle(0.5);
        EXPECT_EQ(tree(), before) << c.command;
        // A controller built before the failure must not stay in the pending list, where it would
        // wait to be shown.
        EXPECT_TRUE(executor()->layoutManager()->pendingViewControllers().empty()) << c.command;
        EXPECT_FALSE(hasCommandCompleted(script.takeEvents())) << c.command;
    }
}

// Solo is the window's root with no navigation controller around it, so there is nothing to push
// onto or pop from. Push and setStackRoot answer 1014, the three pops 1012.
TEST_F(Commands, CommandsOnAScreenOutsideAStackReject) {
    auto root = script.run("nav.setRoot('r', {root: component('Solo')})");
    ASSERT_EQ(root["value"], "Solo");
    const std::string before = tree();

    auto push = script.run("nav.push('p', 'Solo', component('B'))");
    EXPECT_EQ(push["code"], "1014");
    EXPECT_NE(push["message"].get<std::string>().find("not in a stack"), std::string::npos);
    auto stackRoot = script.run("nav.setStackRoot('s', 'Solo', [component('B')])");
    EXPECT_EQ(stackRoot["code"], "1014");
    for (const char* pop :
         {"nav.pop('p1', 'Solo', {})", "nav.popTo('p2', 'Solo', {})", "nav.popToRoot('p3', 'Solo', {})"}) {
        EXPECT_EQ(script.run(pop)["code"], "1012") << pop;
    }
    script.idle();
    EXPECT_EQ(tree(), before);
}

TEST_F(Commands, SetRootCrossDissolvesForItsAlphaDuration) {
    // Started without waiting, because run would return only with the outcome and the states in
    // between could not be seen.
    auto key = script.start(
        "nav.setRoot('fade', {root: component('Faded', {animations: {setRoot: "
        "{waitForRender: false, alpha: {from: 0, to: 1, duration: 300}}}})})");
    AppScriptDriver::fence();
    // The new root is already in the window while its promise is pending, so finding the
    // controller does not mean that the command has finished.
    EXPECT_EQ(LayoutProtocol::layoutInfo(window()->rootViewController())->componentId, "Faded");
    EXPECT_EQ(script.eval("results." + key + ".state"), "pending");
    PlatformClock::advance(0.25);
    AppScriptDriver::fence();
    EXPECT_EQ(script.eval("results." + key + ".state"), "pending");
    PlatformClock::advance(0.06);
    auto outcome = script.settle(key, 0);
    EXPECT_EQ(outcome["value"], "Faded");
}

// Checks three places the direction reaches: the appearance of all views, the appearance of
// navigation bars, and the forced flag of the script runtime. The bar of the new stack is checked
// too, since appearance values have to be set before a view is made to reach it.
TEST_F(Commands, TheDefaultOptionsDirectionSetsRightToLeftForViewsMadeAfterASetRoot) {
    struct Case {
        const char* defaults;
        // Empty means that no appearance value is set at all, which differs from a value of
        // Unspecified.
        std::optional<UISemanticContentAttribute> attribute;
        bool forced;
    };
    const Case cases[] = {
        {"{layout: {direction: 'rtl'}}", UISemanticContentAttribute::ForceRightToLeft, true},
        {"{layout: {direction: 'ltr'}}", UISemanticContentAttribute::ForceLeftToRight, false},
        {"{topBar: {visible: true}}", std::nullopt, false},
    };
    for (const auto& c : cases) {
        // Both settings are process-wide. Without this reset the last case, which expects no
        // attribute, would still find the left-to-right one of the case before it.
        UIAppearanceProxy::resetAll();
        RCTI18nUtil::sharedInstance().forceRTL(false);
        script.eval(std::string("nav.setDefaultOptions(") + c.defaults + ")");
        ASSERT_EQ(setRootStack({"A"})["state"], "resolved") << c.defaults;
        // The new root stack's bar was made with the direction, before any push.
        auto stack = std::dynamic_pointer_cast<UINavigationController>(window()->rootViewController());
        // Stops here on a null cast, since the next check dereferences the stack.
        ASSERT_TRUE(stack) << c.defaults;
        // A bar has a plain value and not an optional one, so a case without an attribute is
        // expected to read Unspecified here.
        EXPECT_EQ(stack->navigationBar()->semanticContentAttribute(),
                  c.attribute.value_or(UISemanticContentAttribute::Unspecified))
            << c.defaults;
        EXPECT_EQ(UIAppearanceProxy::forClass<UIView>().semanticContentAttribute(), c.attribute)
            << c.defaults;
        EXPECT_EQ(UINavigationBar::appearance().semanticContentAttribute(), c.attribute) << c.defaults;
        EXPECT_EQ(RCTI18nUtil::sharedInstance().isRTLForced(), c.forced) << c.defaults;
    }
    // Leaves the shared direction state neutral for the tests that run later in the same process.
    UIAppearanceProxy::resetAll();
    RCTI18nUtil::sharedInstance().forceRTL(false);
    RCTI18nUtil::sharedInstance().allowRTL(true);
}

// Ids need not be unique while a screen is being replaced or covered. Pushing A onto A gives two
// entries with the same id, and setting the stack root to a new A leaves one.
TEST_F(Commands, ANewScreenMayReuseTheIdOfTheScreenItGoesOnto) {
    struct Case {
        const char* command;
        std::vector<std::string> stack;
    };
    const Case cases[] = {
        {"nav.push('p', 'A', component('A'))", {"A", "A"}},
        {"nav.setStackRoot('s', 'A', [component('A')])", {"A"}},
    };
    for (const auto& c : cases) {
        // Starts each case from a single A, because the push case ends with two of them and the
        // next target would be ambiguous.
        ASSERT_EQ(setRootStack({"A"})["state"], "resolved") << c.command;
        auto outcome = script.run(c.command);
        EXPECT_EQ(outcome["state"], "resolved") << c.command << ": " << outcome.dump();
        EXPECT_EQ(rootStackIds(), c.stack) << c.command;
    }
}

// Two commands overlap and the second discards the screen of the first. The first promise must
// still resolve, and with its own id: B though C is shown, X though Y is the root.
TEST_F(Commands, ACommandWhoseScreenWasThrownAwayBeforeItFinishedAnswersTheIdItWasGiven) {
    struct Case {
        const char* command;
        bool fenceBetween;  // else the second command comes in the same turn
        const char* thenThrowAway;
        const char* expected;
    };
    const Case cases[] = {
        {"nav.push('p', 'A', component('B'))", false, "nav.setStackRoot('s', 'A', [component('C')])", "B"},
        // The second root replaces the first while it still fades in.
        {"nav.setRoot('r1', {root: component('X', {animations: {setRoot: {alpha: {from: 0, to: 1, duration: "
         "300}}}})})",
         true, "nav.setRoot('r2', {root: component('Y')})", "X"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(setRootStack({"A"})["state"], "resolved") << c.command;
        auto first = script.start(c.command);
        // Without the fence both commands are issued back to back, so B is discarded before it is
        // shown. With it, X is already fading in when the second root arrives.
        if (c.fenceBetween)
            AppScriptDriver::fence();
        auto second = script.start(c.thenThrowAway);
        // Compares the whole outcome, so an extra field such as a code or message would fail the
        // check as well.
        EXPECT_EQ(script.settle(first), ScriptValue({{"state", "resolved"}, {"value", c.expected}}))
            << c.command;
        EXPECT_EQ(script.settle(second)["state"], "resolved") << c.thenThrowAway;
    }
}

// Commands still waiting for their screen when the script bundle reloads must be rejected exactly
// once, and the screen must be released. One case reloads while the content is on its way, the
// other when it can no longer arrive.
TEST_F(Commands, AReloadRejectsTheCommandsWhoseScreensWereNotShownAndFreesThem) {
    struct Case {
        const char* name;
        bool contentNeverArrives;  // else it is on its way when the reload comes
    };
    const Case cases[] = {{"rendering", false}, {"never mounts", true}};
    for (const auto& c : cases) {
        ASSERT_EQ(setRootStack({"A"})["state"], "resolved") << c.name;
        std::optional<ScriptValue> resolved;
        std::vector<std::pair<std::string, std::string>> rejections;
        // Goes to the executor with C++ callbacks, which stay valid across the reload, so the test
        // can still see the answer once the script that would own a promise has been replaced.
        executor()->push(
            "A", "p", {{"type", "Component"}, {"id", "B"}, {"data", {{"name", "Screen"}}}},
            [&](const std::string& id) { resolved = id; },
            [&](const std::string& code, const std::string& message, const NSErrorPtr&) {
                rejections.emplace_back(code, message);
            });
        // This is a copy of the list, so it holds a strong reference to the screen for as long as
        // it is filled.
        auto pending = executor()->layoutManager()->pendingViewControllers();
        ASSERT_EQ(pending.size(), 1u) << c.name;
        std::weak_ptr<UIViewController> screen = pending[0];
        if (c.contentNeverArrives) {
            // Stopping the surface before it has mounted keeps the content from arriving, and the
            // idle second shows that waiting alone does not settle the push.
            std::dynamic_pointer_cast<CVXComponentViewController>(pending[0])->reactView()->surface()->stop();
            script.idle(1);
            ASSERT_TRUE(rejections.empty() && !resolved) << c.name << ": still waiting for its content";
        }
        // Gives up the test's own reference. If it were kept, the screen could not expire below,
        // whatever the reload did.
        pending.clear();

        Corvex::getHost()->reload();
        ASSERT_TRUE(waitForLaunches(1)) << c.name;
        script.idle(1);
        EXPECT_FALSE(resolved) << c.name;
        // A list is used to catch a second rejection, which a single variable would overwrite
        // unnoticed.
        ASSERT_EQ(rejections.size(), 1u) << c.name;
        EXPECT_EQ(rejections[0].first, "1016") << c.name;
        EXPECT_EQ(rejections[0].second,
                  "push failed - componentId 'B' was not shown before the script bundle reloaded")
            << c.name;
        EXPECT_TRUE(screen.expired()) << c.name << ": the screen outlived the reload";
        EXPECT_TRUE(executor()->layoutManager()->pendingViewControllers().empty()) << c.name;
    }
}

// A preview push goes through three stages: the command registers a preview on screen A and stays
// pending, a peek presents the prepared controller, and the commit pushes that same controller and
// resolves the promise.
TEST_F(Commands, APreviewPushWaitsForTheCommitThenPushesOntoThePreviewingScreen) {
    ASSERT_EQ(setRootStack({"A"})["state"], "resolved");
    script.takeEvents();
    auto screen = std::dynamic_pointer_cast<CVXComponentViewController>(Corvex::findViewController("A"));
    ASSERT_TRUE(screen && screen->reactView());
    // The tag of A's own root view serves as the preview source, so the registration is expected
    // on the view that the presenter finds for this tag.
    const long tag = screen->reactView()->surface()->rootTag();

    auto key =
        script.start("nav.push('peek', 'A', component('P', {preview: {reactTag: " + std::to_string(tag) +
                     ", commit: true, height: 200}}))");
    script.idle(0.5);
    EXPECT_EQ(script.eval("results." + key + ".state"), "pending");
    auto preview = screen->previewController();
    ASSERT_TRUE(preview);
    EXPECT_EQ(LayoutProtocol::layoutInfo(preview)->componentId, "P");
    auto source = Corvex::getHost()->surfacePresenter()->findComponentViewWithTag(tag);
    auto registrations = screen->previewingContexts();
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(registrations[0]->sourceView(), source);
    EXPECT_EQ(registrations[0]->delegate(), screen);
    // The height comes from the preview options. No width was given, so the preview takes that of
    // the screen it is shown from.
    EXPECT_EQ(preview->preferredContentSize().height, 200);
    EXPECT_EQ(preview->preferredContentSize().width, screen->view()->frame().size.width);

    // The user peeks and commits.
    EXPECT_EQ(registrations[0]->peek(CGPointMake(10, 10)), preview);
    registrations[0]->commit();
    auto outcome = script.settle(key);
    EXPECT_EQ(outcome["value"], "P");
    // The set-up events were drained earlier, so this batch has to hold one preview completion and
    // one command completion, both caused by the commit.
    auto events = script.takeEvents();
    auto previews = AppScriptDriver::bodies(events, "CVX.PreviewCompleted");
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0], ScriptValue({{"componentId", "A"}, {"previewComponentId", "P"}}));
    auto completed = AppScriptDriver::bodies(events, "CVX.CommandCompleted");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0]["commandName"], "push");
    EXPECT_EQ(screen->navigationController()->topViewController(), preview);
}

// The completion of an unknown id runs before mergeOptions returns, while that of a shown screen
// comes later. Callers must cope with both orders.
TEST_F(Commands, MergeOptionsCompletesWhenItsAnimationsHaveAndIgnoresUnknownIds) {
    ASSERT_EQ(setRootStack({"A"})["state"], "resolved");
    bool unknownDone = false;
    executor()->mergeOptions("Nowhere", {{"topBar", {{"title", {{"text", "X"}}}}}},
                             [&] { unknownDone = true; });
    EXPECT_TRUE(unknownDone) << "an unknown id completes at once";

    bool done = false;
    executor()->mergeOptions("A", {{"topBar", {{"title", {{"text", "Renamed"}}}}}}, [&] { done = true; });
    EXPECT_FALSE(done) << "completes with the transaction, after the command returns";
    script.idle(0.5);
    EXPECT_TRUE(done);
    EXPECT_EQ(Corvex::findViewController("A")->navigationItem()->title(), "Renamed");
}

// Uses no fixture, so no application is launched. Clearing the shared handler matters because an
// earlier test in the same process may have set one.
TEST(NavigationModule, BeforeBootstrapCommandsReachNothingButLaunchArgumentsAnswer) {
    CVXTurboCommandsHandler::setSharedInstance(nullptr);
    CVXTurboModule module;
    // Resolve and reject share one counter, so zero proves that neither was called for any of the
    // five commands.
    int answers = 0;
    auto resolve = [&](const ScriptValue&) { ++answers; };
    auto reject = [&](const std::string&, const std::string&, const NSErrorPtr&) { ++answers; };
    module.push("c", "A", {{"type", "Component"}, {"id", "B"}}, resolve, reject);
    module.setRoot("c", {{"root", {{"type", "Component"}, {"id", "B"}}}}, resolve, reject);
    module.pop("c", "A", ScriptValue::object(), resolve, reject);
    module.mergeOptions("A", ScriptMap(), resolve, reject);
    module.setDefaultOptions(ScriptMap(), resolve, reject);
    // Runs what is queued on the main loop before counting, since an answer that was merely posted
    // would otherwise go unnoticed.
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_EQ(answers, 0);

    // The launch arguments are the process's, as start-up code handed them over.
    const std::vector<std::string> arguments = {"corvex-app", "", "examples/demo"};
    // The empty second entry has to come back in its place, so the list must be passed on whole
    // and not filtered.
    NSProcessInfo::processInfo()->setArguments(arguments);
    ScriptValue args;
    module.getLaunchArgs(
        "c", [&](const ScriptValue& value) { args = value; }, reject);
    // Restored before the assertions, because a failing ASSERT leaves the test at once and would
    // keep these arguments for later tests.
    NSProcessInfo::processInfo()->resetArguments();
    ASSERT_TRUE(args.is_array());
    EXPECT_EQ(args, ScriptValue(arguments));
}

// Without launch images nothing fills the window at launch, so it stays hidden. The first setRoot
// has to install the root, show the window and make it key.
TEST_F(WithoutSplash, TheWindowHasNoRootUntilTheScriptsSetOneAndThenShows) {
    EXPECT_EQ(window()->rootViewController(), nullptr);
    EXPECT_TRUE(window()->isHidden());
    ASSERT_EQ(setRootStack({"A"})["value"], "Stack");
    EXPECT_TRUE(std::dynamic_pointer_cast<UINavigationController>(window()->rootViewController()));
    EXPECT_FALSE(window()->isHidden());
    EXPECT_TRUE(window()->isKeyWindow());
    // Found by id: the window is among the application's windows now.
    EXPECT_TRUE(Corvex::findViewController("A"));
}

// Each case runs in a child process that is expected to die. The parent inspects the error output,
// so the abort does not end the test run.
TEST_F(Commands, CommandsCalledFromAnotherThreadAbortInDebugBuilds) {
#ifdef NDEBUG
    // The skip also returns from the test, so nothing below it runs in a build with NDEBUG.
    GTEST_SKIP() << "the check is part of debug builds only";
#endif
    // The child process re-runs the test from the start, since the app runs threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_EQ(setRootStack({"A"})["value"], "Stack");
    // The member function has to be called through this, because the local variable of the same
    // name hides it from its own declaration onwards. The lambdas capture the local by reference
    // and run while it is alive.
    auto executor = this->executor();
    struct Case {
        const char* entry;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"CVXCommandsHandler::push", [&] { executor->push("A", "c1", ScriptValue::object(), {}, {}); }},
        {"CVXCommandsHandler::pop", [&] { executor->pop("A", "c2", ScriptValue::object(), {}, {}); }},
        {"CVXLayoutManager::findComponentForId", [&] { executor->layoutManager()->findComponentForId("A"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // The thread is created inside the death statement, so it exists in the child. The pattern
        // requires the message to name the entry point, so an abort for another reason, or from a
        // function further down, does not pass.
        EXPECT_DEATH(std::thread(c.call).join(),
                     std::string("main thread only: .*") + c.entry + ".* was called from another thread");
    }
}
