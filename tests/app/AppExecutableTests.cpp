/*
 * Runs the real corvex-app executable as a child process and judges it from outside, by exit code,
 * standard output, standard error and log file. Tests pass either a prepared fixture package or an
 * AppFolder, which writes a temporary app whose bundle is a common script head followed by the
 * test's own script. The expectations separate the channels: the report goes to standard output,
 * messages about mistakes to standard error, and engine traces and console output to the log. Exit
 * code 0 means success, 1 a failed launch or run, and 2 a wrong command line.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/support/AppProcess.h"
#include "support/TempDirectory.h"

namespace {

using Run = AppProcessRun;

Run runApp(std::vector<std::string> arguments) {
    return runAppProcess(std::move(arguments));
}

// Takes the name of a folder under the fixtures' apps directory, not a path.
Run runPackage(const std::string& package) {
    return runApp({std::string(CVX_FIXTURES_DIR) + "/apps/" + package});
}

// Names "index" as the entry point, which is why AppFolder writes its script to
// assets/bundles/index.js.
const char* const kInfoPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>CFBundleName</key>
	<string>Mistakes</string>
	<key>CFBundleIdentifier</key>
	<string>com.corvex.tests.mistakes</string>
	<key>JsEntryPoint</key>
	<string>index</string>
</dict>
</plist>
)";

// The start of every script below: its line numbers count from here.
const char* const kScriptHead = R"JS('use strict';
const navigation = NativeModules.CVXTurboModule;
const shell = NativeModules.AppShell;
const events = new NativeEventEmitter(NativeModules.CVXTurboEventEmitter);
AppRegistry.registerComponent('demo.Home', () => (props) => ({ type: 'text', props: { text: 'Home' } }));
AppRegistry.registerComponent('demo.Details', () => (props) => ({ type: 'text', props: { text: 'Details' } }));
function component(id, name, options) {
  return { type: 'Component', id: id, data: { name: name, options: options || {} }, children: [] };
}
function stack(id, children) { return { type: 'Stack', id: id, data: { options: {} }, children: children }; }
)JS";
constexpr int kScriptHeadLines = 10;

// An app folder with the Info.plist above and a main bundle of the head and this script.
class AppFolder {
public:
    explicit AppFolder(const std::string& script) : dir_("cvx-app-folder") {
        std::filesystem::create_directories(dir_.join("assets/bundles"));
        std::ofstream(dir_.join("Info.plist")) << kInfoPlist;
        std::ofstream(dir_.join("assets/bundles/index.js")) << kScriptHead << script;
    }
    const std::string& path() const { return dir_.path(); }
    // The bundle's address in the form the engine prints in error positions; a test appends ":"
    // and a line number to it.
    std::string bundle() const { return "file://" + dir_.join("assets/bundles/index.js"); }

private:
    // Owns the folder, so the AppFolder must stay alive until the run has ended.
    TempDirectory dir_;
};

}  // namespace

// Covers a bundle that cannot be parsed and one that throws while loading. Both must exit with 1
// and put the engine's own error text on standard error.
TEST(AppExecutable, ABundleThatDoesNotLoadEndsTheRunAsAFailureSayingWhy) {
    // A missing executable would otherwise look like a failure of each case, so the test stops
    // here and names the target to build.
    ASSERT_EQ(::access(appExecutablePath().c_str(), X_OK), 0) << "build the corvex-app target";
    struct Case {
        const char* package;
        const char* says;
    };
    const Case cases[] = {
        {"bundle-syntax-error", "corvex-app: the script bundle did not load: SyntaxError"},
        {"bundle-throws",
         "corvex-app: the script bundle did not load: Error: the app settings are missing (at file://"},
    };
    for (const auto& c : cases) {
        auto run = runPackage(c.package);
        // Asserted before the exit code is looked at, since a run that did not exit by itself has
        // no meaningful one.
        ASSERT_TRUE(run.exited) << c.package << " did not exit:\n" << run.all();
        EXPECT_EQ(run.exitCode, 1) << c.package << ":\n" << run.all();
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.package << ":\n" << run.all();
    }
}

// The cases share one folder and build on each other, so their order matters: first a path that
// does not exist, then the empty folder, then an Info.plist without an entry point, then one that
// names "index" but has no bundle beside it.
TEST(AppExecutable, AFolderThatCannotLaunchGetsOneMessageListingWhatWasTried) {
    TempDirectory dir("cvx-app-check");
    const std::string folder = dir.path();
    auto write = [&](const std::string& name, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(dir.join(name)).parent_path());
        std::ofstream(dir.join(name)) << text;
    };
    struct Case {
        const char* name;
        // Held as a function and called just before its own run; if the files were written while
        // the table is built, the earlier cases would already find an Info.plist.
        std::function<void()> prepare;
        std::vector<std::string> says;
    };
    const std::string noEntryPoint = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleIdentifier</key><string>com.corvex.tests.check</string></dict></plist>)";
    // The last row also pins the search: the package root and then assets/bundles, with .jsbundle
    // and .js looked for in both.
    const Case cases[] = {
        {"no folder", [] {}, {"corvex-app: cannot launch " + folder + "/missing: there is no such folder"}},
        {"no Info.plist",
         [] {},
         {"corvex-app: cannot launch " + folder + ": it has no Info.plist",
          "  tried: " + folder + "/Info.plist"}},
        {"no entry point",
         [&] { write("Info.plist", noEntryPoint); },
         {"its Info.plist names no script entry point (the text key JsEntryPoint"}},
        {"no bundle",
         [&] { write("Info.plist", kInfoPlist); },
         {"there is no script bundle for its entry point \"index\"", "  tried: " + folder + "/index.jsbundle",
          "         " + folder + "/index.js", "         " + folder + "/assets/bundles/index.jsbundle",
          "         " + folder + "/assets/bundles/index.js"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        // Only the first case points at a folder that does not exist; the others use the shared
        // one.
        auto run = runApp({std::string(c.name) == "no folder" ? folder + "/missing" : folder});
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.exitCode, 1);
        // Each text is looked up on its own, so a failure prints the whole run rather than a
        // comparison of the complete message.
        for (const auto& line : c.says) EXPECT_NE(run.err.find(line), std::string::npos) << run.all();
        // One message and nothing of a launch.
        EXPECT_EQ(run.err.find("corvex-app:"), run.err.rfind("corvex-app:")) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// Asked-for help goes to standard output with exit code 0, while an unknown option puts the usage
// on standard error and exits with 2, so a calling script can tell it from a failed launch, which
// gives 1.
TEST(AppExecutable, HelpIsAnAnswerNotAFailure) {
    auto run = runApp({"--help"});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("usage: "), std::string::npos) << run.all();
    auto wrong = runApp({"--no-such-option"});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.err.find("usage: "), std::string::npos) << wrong.all();
}

// Each mistake a script can make is reported to the person running it, with the script's
// file and line where it has one; those that leave the app broken end the run as a failure.
TEST(AppExecutable, ScriptMistakesAreReported) {
    // One script and what its run must show. `line` counts within the script itself; the test adds
    // the lines of the head.
    struct Case {
        const char* name;
        const char* script;
        int exitCode;
        std::vector<std::string> says;  // on standard error
        int line;                       // the script line named with the bundle's file; 0: none
    };
    // Mistakes that stop the app from working expect exit code 1. The two that are only ignored, a
    // title that is a number and an unknown style, must still leave a message, yet the script goes
    // on to finish(0) and exits with 0. In the first case the rejected push keeps finish(0) from
    // being reached. The last row is the control: a correct script must cause no message.
    const Case cases[] = {
        {"an awaited command that rejects, uncaught",
         "events.addListener('CVX.AppLaunched', async () => {\n"
         "  await navigation.setRoot('c1', { root: stack('Main', [component('Home', 'demo.Home')]) });\n"
         "  await navigation.push('c2', 'NoSuchScreen', component('Details', 'demo.Details'));\n"
         "  shell.finish(0);\n"
         "});\n",
         1,
         {"Unhandled promise rejection: Error: ",
          "corvex-app: the run ends on a script error nothing caught at "},
         3},
        {"a script that never sets a root",
         "events.addListener('CVX.AppLaunched', () => console.log('launched'));\n",
         1,
         {"corvex-app: the scripts never set a root"},
         0},
        {"a component that is not registered",
         "events.addListener('CVX.AppLaunched', async () => {\n"
         "  await navigation.setRoot('c1', { root: stack('Main', [component('Home', 'demo.Hmoe')]) });\n"
         "});\n",
         1,
         {"No component is registered under the name \"demo.Hmoe\"; the registered names are \"demo.Home\", "
          "\"demo.Details\""},
         0},
        {"a listener that throws",
         "events.addListener('CVX.AppLaunched', () => {\n"
         "  throw new Error('the listener broke');\n"
         "});\n",
         1,
         {"Uncaught Error: the listener broke"},
         2},
        {"an option of the wrong type",
         "events.addListener('CVX.AppLaunched', async () => {\n"
         "  await navigation.setRoot('c1', { root: stack('Main', [\n"
         "    component('Details', 'demo.Details', { topBar: { title: { text: 5 } } })]) });\n"
         "  shell.finish(0);\n"
         "});\n",
         0,
         {"Details: topBar.title.text should be a string, not number; ignored"},
         0},
        {"a style that is no style",
         "events.addListener('CVX.AppLaunched', async () => {\n"
         "  await navigation.setRoot('c1', { root: stack('Main', [component('Home', 'demo.Home')]) });\n"
         "  await NativeModules.InterfaceStyle.overrideStyle('purple');\n"
         "  shell.finish(0);\n"
         "});\n",
         0,
         {"InterfaceStyle.overrideStyle: \"purple\" is not a style"},
         0},
        {"no mistake",
         "events.addListener('CVX.AppLaunched', async () => {\n"
         "  await navigation.setRoot('c1', { root: stack('Main', [component('Home', 'demo.Home')]) });\n"
         "});\n",
         0,
         {},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so no bundle is left over from the one before.
        AppFolder app(c.script);
        auto run = runApp({app.path()});
        ASSERT_TRUE(run.exited) << run.all();
        EXPECT_EQ(run.exitCode, c.exitCode) << run.all() << run.log;
        for (const auto& text : c.says) EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
        // For the listener that throws on its second line, this looks for the bundle's address
        // followed by ":12".
        if (c.line)
            EXPECT_NE(run.err.find(app.bundle() + ":" + std::to_string(kScriptHeadLines + c.line)),
                      std::string::npos)
                << run.err;
        // A case with no expected text must leave standard error empty, not merely free of known
        // messages. This script never calls finish, so the run must end by itself and say so.
        if (c.says.empty()) {
            EXPECT_EQ(run.err, "");
            EXPECT_NE(run.out.find("The app has nothing left to do."), std::string::npos) << run.out;
        }
    }
}

// The report is standard output alone, each step's header before its events; the engine's
// trace lines and the scripts' console go to the log file.
TEST(AppExecutable, TheReportHoldsNoLogLines) {
    // The script writes to each channel on purpose: shell.print and shell.report for the report,
    // console.log for the log, and a push that makes the engine trace. The listener is added
    // before the launch event, so it hears the appearances caused by setRoot and push.
    AppFolder app(
        "events.addListener('CVX.ComponentDidAppear', (e) => shell.print('  event appeared ' + "
        "e.componentId));\n"
        "events.addListener('CVX.AppLaunched', async () => {\n"
        "  console.log('launched; pushing');\n"
        "  shell.begin('setRoot');\n"
        "  shell.report('setRoot', await navigation.setRoot('c1', { root: stack('Main', [component('Home', "
        "'demo.Home')]) }));\n"
        "  shell.begin('push');\n"
        "  shell.report('push', await navigation.push('c2', 'Home', component('Details', 'demo.Details')));\n"
        "  shell.finish(0);\n"
        "});\n");
    auto run = runApp({app.path()});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0) << run.all();
    EXPECT_EQ(run.err, "");
    // The same two texts are checked twice, absent from the report here and present in the log
    // below, so losing them altogether fails as well.
    EXPECT_EQ(run.out.find("About to push"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("launched; pushing"), std::string::npos) << run.out;
    EXPECT_NE(run.log.find("About to push a controller"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("launched; pushing"), std::string::npos) << run.log;
    // Positions in the output stand for order in time: the step's header, then the event of the
    // pushed screen, then the result of the push.
    auto header = run.out.find("\n== push\n");
    auto event = run.out.find("  event appeared Details\n");
    auto result = run.out.find("-> \"Details\"\n");
    ASSERT_NE(header, std::string::npos) << run.out;
    EXPECT_LT(header, event) << run.out;
    EXPECT_LT(event, result) << run.out;
}

// The example app's whole run, each step's appearance events read from its report: a screen
// hears "will appear" only when it is not on screen or on its way there, "did appear" only
// after it, and no step tells a screen the same thing twice.
TEST(AppExecutable, TheExampleAppsRunShowsEachScreensAppearanceOnce) {
    // Resolves the ".." parts, so the app is started with a plain path.
    const auto demo =
        std::filesystem::weakly_canonical(std::filesystem::path(CVX_FIXTURES_DIR) / "../../examples/demo");
    auto run = runApp({demo.string()});
    ASSERT_TRUE(run.exited);
    ASSERT_EQ(run.exitCode, 0) << run.all();
    // A screen moves from Off to Coming on WillAppear, to On on DidAppear, and back to Off on
    // DidDisappear.
    enum class State { Off, Coming, On };
    std::map<std::string, State> states;
    // Counts each pair of event and screen within the current step; it is emptied at each "== "
    // header, so a screen may appear again in a later step.
    std::map<std::string, int> heardInStep;
    std::string step;
    std::istringstream report(run.out);
    int appearances = 0;
    for (std::string line; std::getline(report, line);) {
        if (line.starts_with("== ")) {
            step = line;
            heardInStep.clear();
            continue;
        }
        const std::string prefix = "  event CVX.Component";
        if (!line.starts_with(prefix))
            continue;
        // The kind is the text between the prefix and the next space: "  event
        // CVX.ComponentDidAppear {...}" gives "DidAppear".
        const auto kind = line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size());
        const auto idStart = line.find("\"componentId\":\"");
        if (idStart == std::string::npos)
            continue;
        const auto from = idStart + std::string("\"componentId\":\"").size();
        const auto id = line.substr(from, line.find('"', from) - from);
        // The key joins kind and id, as in "DidAppear Home", so two screens may hear the same
        // event in one step but one screen may not hear it twice.
        EXPECT_EQ(++heardInStep[kind + " " + id], 1) << step << ": " << line;
        // A screen seen for the first time gets a value-initialized state, which is Off because
        // that is the first enumerator.
        auto& state = states[id];
        if (kind == "WillAppear") {
            EXPECT_EQ(state, State::Off) << step << ": " << line;
            state = State::Coming;
        } else if (kind == "DidAppear") {
            EXPECT_EQ(state, State::Coming) << step << ": " << line;
            state = State::On;
            ++appearances;
        } else if (kind == "DidDisappear") {
            // Coming is accepted as well as On: a screen may go away before its appearance was
            // complete.
            EXPECT_NE(state, State::Off) << step << ": " << line;
            state = State::Off;
        }
    }
    // Without a minimum the test would pass on a report in which no event line was recognized.
    EXPECT_GT(appearances, 10) << run.out;
}
