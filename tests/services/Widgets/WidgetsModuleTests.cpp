/*
 * Drives the widgets module from scripts and checks what ends up in the app group's container and
 * defaults. The fixture builds an app package that names the group, registers the module and
 * starts a script host; tests call methods through it and compare how their promises settled with
 * the files and settings stored. Several cases pass names, links and values that must be refused
 * without harm to what is already there. The last test writes a full set of data and lets a
 * separate reader process print it back as JSON.
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSHTTPCookieStorage.h"
#include "platform/foundation/NSPropertyListSerialization.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/widgetkit/WidgetCenter.h"
#include "services/Widgets/AppsSharedDataManager.h"
#include "services/Widgets/RNWidgets.h"
#include "services/Widgets/WidgetPathNames.h"
#include "support/PlatformSandbox.h"
#include "support/TempDirectory.h"
#include "tests/modules/support/ModuleHost.h"

// Handed to posix_spawn so that the reader runs in the test's own environment.
extern char** environ;

namespace {

constexpr const char* kWidgetsGroup = "group.com.zento.widgets";
constexpr const char* kWidgetsReader = CVX_BINARY_DIR "/widgets_reader";

// The app with widgets in the group above; the scripts call "RNWidgets".
class WidgetsModuleFixture : public testing::Test {
protected:
    // The order matters: Info.plist with the group's name is written before the sandbox is made
    // over the package, and the module is registered before the script host that will call it is
    // created.
    void SetUp() override {
        std::ofstream(package.join("Info.plist"))
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            << "<key>CFBundleIdentifier</key><string>com.zento.app</string>"
            << "<key>JSWidgetsAppGroupID</key><string>" << kWidgetsGroup << "</string></dict></plist>\n";
        sandbox = std::make_unique<PlatformSandbox>(package.path());
        RNWidgets::registerModule();
        scripts = std::make_unique<ModuleHost>();
        container = NSFileManager::defaultManager()
                        ->containerURLForSecurityApplicationGroupIdentifier(kWidgetsGroup)
                        ->path();
    }
    ModuleHost::Settled call(const std::string& method, const ScriptValue& arguments = ScriptValue::array()) {
        return scripts->call("RNWidgets", method, arguments);
    }
    // Puts either outcome into one string, "resolved true" or "101 saveSharedImage failed", so
    // that a mismatch shows what really happened.
    static std::string rejection(const ModuleHost::Settled& settled) {
        return settled.resolved ? "resolved " + settled.value.dump() : settled.code + " " + settled.message;
    }
    NSUserDefaultsPtr group() { return NSUserDefaults::initWithSuiteName(kWidgetsGroup); }
    // Calls the method with arguments written in script (values JSON cannot carry) and
    // answers how its promise settled: "resolved <value>" or "<code> <message>".
    std::string callWithScriptArguments(const std::string& method, const std::string& arguments) {
        // The answer passes through a global that is first reset to null, or the result of an
        // earlier call would be taken for this one. A promise resolved with null is stored as the
        // string "resolved null", so it is not mistaken for one still pending.
        scripts->evaluate("globalThis.widgetAnswer = null; NativeModules.RNWidgets." + method + "(" +
                          arguments +
                          ").then(v => { widgetAnswer = 'resolved ' + JSON.stringify(v); },"
                          " e => { widgetAnswer = e.code + ' ' + e.message; })");
        ScriptValue answer;
        // The promise settles through the run loop, so the loop is turned until the global is
        // filled. If that does not happen, this check fails and the answer is "null".
        EXPECT_TRUE(NSRunLoop::mainRunLoop().runUntil([&] {
            answer = scripts->evaluate("widgetAnswer");
            return !answer.is_null();
        }));
        return answer.is_string() ? answer.get<std::string>() : answer.dump();
    }
    bool exists(const std::string& relative) { return std::filesystem::exists(container + "/" + relative); }

    // Members are destroyed in reverse order: the script host goes first, then the sandbox, and
    // the package folder under them last.
    TempDirectory package{"cvx-widgets-app"};
    std::unique_ptr<PlatformSandbox> sandbox;
    std::unique_ptr<ModuleHost> scripts;
    std::string container;
};

TEST_F(WidgetsModuleFixture, SharedValuesAndConfiguredNamesLiveInTheGroupDefaults) {
    EXPECT_EQ(call("getSharedValue", {"theme"}).value, nullptr);
    // Arguments stand in the order of the script call: the value, then its key.
    EXPECT_EQ(call("setSharedValue", {{{"dark", true}, {"gone", nullptr}}, "theme"}).value, true);
    EXPECT_EQ(call("getSharedValue", {"theme"}).value, (ScriptValue{{"dark", true}})) << "nulls are left out";
    EXPECT_EQ(call("setSharedValue", {nullptr, "theme"}).value, true);
    EXPECT_EQ(call("getSharedValue", {"theme"}).value, nullptr) << "null removes the value";
    // The arrays are spelled out because a braced list whose elements are all pairs starting with
    // a string becomes an object: {{"weather", "news"}} would be {"weather": "news"}.
    EXPECT_EQ(
        call("setConfiguredWidgetNames", ScriptValue::array({ScriptValue::array({"weather", "news"})})).value,
        true);
    EXPECT_EQ(group()->objectForKey("configured_widgets")->toJSON(), (nlohmann::json{"weather", "news"}));
    // The widget centre is shared by the whole process and its count may not start at zero, so
    // only the increase is checked.
    int reloads = WidgetCenter::shared().reloadAllTimelinesCount();
    EXPECT_EQ(call("reloadAllWidgets").value, true);
    EXPECT_EQ(WidgetCenter::shared().reloadAllTimelinesCount(), reloads + 1);
}

TEST_F(WidgetsModuleFixture, ScriptsAndDependenciesAreWrittenAndWidgetsDeleted) {
    EXPECT_EQ(call("saveSharedScriptContent", {"render()", "main.js", "weather"}).value, true);
    // The same file name for another widget: each widget has its own folder, so the first script
    // below must still read "render()".
    EXPECT_EQ(call("saveSharedScriptContent", {"render2()", "main.js", "news"}).value, true);
    EXPECT_EQ(call("saveSharedDependencyScript", {"lib()", "shared.js"}).value, true);
    EXPECT_EQ(NSData::dataWithContentsOfFile(container + "/WidgetScripts/weather/main.js")->string(),
              "render()");
    EXPECT_EQ(NSData::dataWithContentsOfFile(container + "/WidgetDependencies/shared.js")->string(), "lib()");
    AppsSharedDataManager::sharedInstance()->saveSharedHeaders({{"X-Zento-Mobile-App", "Zento"}});
    AppsSharedDataManager::sharedInstance()->saveSharedHeaders({});
    EXPECT_TRUE(group()->objectForKey("WidgetsSharedHeaders")) << "an empty map keeps the stored headers";

    // "weather" is listed twice on purpose; deleting the widget must take out both entries and
    // leave only "news".
    call("setConfiguredWidgetNames", {{"weather", "news", "weather"}});
    EXPECT_EQ(call("deleteWidget", {"weather"}).value, true);
    EXPECT_FALSE(exists("WidgetScripts/weather"));
    EXPECT_EQ(group()->objectForKey("configured_widgets")->toJSON(), (nlohmann::json{"news"}));
    // Deleting a widget that has no folder counts as success.
    EXPECT_EQ(call("deleteWidget", {"never-made"}).value, true);

    // Deleting the widgets removes their scripts and the list of configured names. The
    // dependencies and headers belong to no single widget and stay.
    EXPECT_EQ(call("deleteAllWidgets").value, true);
    EXPECT_FALSE(exists("WidgetScripts"));
    EXPECT_TRUE(exists("WidgetDependencies/shared.js"));
    EXPECT_FALSE(group()->objectForKey("configured_widgets"));
    EXPECT_TRUE(group()->objectForKey("WidgetsSharedHeaders"));
}

TEST_F(WidgetsModuleFixture, ImagesAreWrittenAsPNGAndEmptySourcesRefused) {
    std::string png = std::string(CVX_FIXTURES_DIR) + "/navigation_options/icon.png";
    EXPECT_EQ(rejection(call("saveSharedImage", {{{"uri", "file://" + png}}, "icon.png", "weather"})),
              "resolved true");
    auto written = NSData::dataWithContentsOfFile(container + "/WidgetScripts/weather/icon.png");
    ASSERT_TRUE(written);
    // The first four bytes of the PNG signature. The hex escape ends at the P, which is not a hex
    // digit.
    EXPECT_EQ(written->string().substr(0, 4), "\x89PNG");
    // None of these is an object with a "uri", so they are refused as empty before a file is
    // looked for. A well-formed source whose file is missing gets the shorter message below.
    for (auto empty : {ScriptValue::object(), ScriptValue::array(), ScriptValue(nullptr),
                       ScriptValue("file:///x.png"), ScriptValue(3)})
        EXPECT_EQ(rejection(call("saveSharedImage", {empty, "icon.png", "weather"})),
                  "101 saveSharedImage called with invalid (empty) image")
            << empty.dump();
    EXPECT_EQ(rejection(call("saveSharedImage", {{{"uri", "file:///no/such.png"}}, "icon.png", "weather"})),
              "101 saveSharedImage failed");
}

// Names from scripts never leave their folder: deleteWidget("..") must not delete the group.
TEST_F(WidgetsModuleFixture, NamesThatAreNotPlainAreRefused) {
    // Gives the container a file that must survive. From WidgetScripts, ".." is the container
    // itself, so following that name in a deletion would take this file along.
    call("saveSharedDependencyScript", {"lib()", "shared.js"});
    std::string png = std::string(CVX_FIXTURES_DIR) + "/navigation_options/icon.png";
    TempDirectory outside{"cvx-widgets-outside"};
    std::filesystem::create_directories(container + "/WidgetScripts");
    // A link inside the scripts' folder that leads to a directory outside the group.
    std::filesystem::create_directory_symlink(outside.path(), container + "/WidgetScripts/linked");
    for (std::string bad :
         {std::string(""), std::string("."), std::string(".."), std::string("a/b"), std::string("../../x")}) {
        // Dumped as JSON, the name is quoted, so that even the empty one is visible in a failure.
        std::string shown = nlohmann::json(bad).dump();
        // The same bad name is tried as the widget, as the script file, as the dependency and as
        // the image, because each is a separate way into a path.
        EXPECT_EQ(rejection(call("saveSharedScriptContent", {"x", "main.js", bad})),
                  "100 saveSharedScriptContent failed")
            << shown;
        EXPECT_EQ(rejection(call("saveSharedScriptContent", {"x", bad, "weather"})),
                  "100 saveSharedScriptContent failed")
            << shown;
        EXPECT_EQ(rejection(call("saveSharedDependencyScript", {"x", bad})),
                  "103 saveSharedDependencyScript failed")
            << shown;
        EXPECT_EQ(rejection(call("saveSharedImage", {{{"uri", "file://" + png}}, bad, "weather"})),
                  "101 saveSharedImage failed")
            << shown;
        // Unlike the saving calls, deleteWidget does not reject a bad name; it resolves with
        // false.
        EXPECT_EQ(call("deleteWidget", {bad}).value, false) << shown;
    }
    // "linked" is a plain name by itself, so here the refusal must come from where the folder
    // leads.
    EXPECT_EQ(rejection(call("saveSharedScriptContent", {"x", "main.js", "linked"})),
              "100 saveSharedScriptContent failed")
        << "a link out of the folder";
    EXPECT_FALSE(std::filesystem::exists(outside.join("main.js")));
    EXPECT_TRUE(exists("WidgetDependencies/shared.js")) << "the group container is intact";
    // The explicit length keeps the NUL and the "b"; without it the string would end after "a" and
    // be a plain name.
    EXPECT_FALSE(isPlainPathComponent(std::string("a\0b", 3)));
    // Only "." and ".." have a special meaning in a path; three dots are an ordinary name.
    EXPECT_TRUE(isPlainPathComponent("..."));
}

// A link planted in a widget's folder (or at the settings' lock) is replaced or refused,
// never followed out of the group.
TEST_F(WidgetsModuleFixture, NoWriteFollowsALinkOutOfTheGroup) {
    std::string png = std::string(CVX_FIXTURES_DIR) + "/navigation_options/icon.png";
    TempDirectory outside{"cvx-widgets-outside"};
    std::filesystem::create_directories(container + "/WidgetScripts/w");
    // The targets of both links do not exist, so a write that followed one would create its file
    // outside. Their absence afterwards is the proof.
    std::filesystem::create_symlink(outside.join("image.png"), container + "/WidgetScripts/w/dangling.png");
    std::filesystem::create_symlink(outside.join("script.js"), container + "/WidgetScripts/w/dangling.js");
    EXPECT_EQ(rejection(call("saveSharedImage", {{{"uri", "file://" + png}}, "dangling.png", "w"})),
              "resolved true");
    EXPECT_EQ(rejection(call("saveSharedScriptContent", {"x", "dangling.js", "w"})), "resolved true");
    EXPECT_FALSE(std::filesystem::exists(outside.join("image.png")));
    EXPECT_FALSE(std::filesystem::exists(outside.join("script.js")));
    // symlink_status looks at the entry itself, whereas status would follow a link. A regular file
    // here means that the link was replaced.
    EXPECT_TRUE(std::filesystem::is_regular_file(
        std::filesystem::symlink_status(container + "/WidgetScripts/w/dangling.png")));
    EXPECT_EQ(
        NSData::dataWithContentsOfFile(container + "/WidgetScripts/w/dangling.png")->string().substr(0, 4),
        "\x89PNG");

    // The settings' lock lies beside their file with ".lock" added. Its folder may not exist yet,
    // so it is made first, and the link is in place before the settings are written.
    std::string lock = group()->filePath() + ".lock";
    std::filesystem::create_directories(std::filesystem::path(lock).parent_path());
    std::filesystem::create_symlink(outside.join("lock"), lock);
    // The answer is not checked: the call may succeed or be refused, as long as nothing appears
    // outside.
    call("setSharedValue", {"v", "k"});
    EXPECT_FALSE(std::filesystem::exists(outside.join("lock")));
}

// The group's settings never take what they cannot give back, and one bad value never costs
// the others.
TEST_F(WidgetsModuleFixture, ValuesTheSettingsCannotKeepAreRefusedAndTheRestKept) {
    // A good value stored first; it must still be readable after the refusals below.
    EXPECT_EQ(call("setSharedValue", {"dark", "theme"}).value, true);
    // Wraps the number 1 in 511 nested objects. The error's ending is left open: rfind with
    // position 0 compares only the start.
    EXPECT_EQ(callWithScriptArguments("setSharedValue",
                                      "(() => { let v = 1; for (let i = 0; i < 511; ++i) "
                                      "v = {a: v}; return v; })(), 'deep'")
                  .rfind("104 setSharedValue failed: ", 0),
              0u);
    // The doubled backslash leaves the escape for the script engine, which turns it into a NUL
    // character. It is tried in the key, in the value, inside a list and in a widget's name.
    EXPECT_EQ(callWithScriptArguments("setSharedValue", "'v', 'nul\\u0000key'").rfind("104 ", 0), 0u);
    EXPECT_EQ(callWithScriptArguments("setSharedValue", "'a\\u0000b', 'nul'").rfind("104 ", 0), 0u);
    EXPECT_EQ(callWithScriptArguments("setSharedValue", "{list: ['a\\u0000b']}, 'inner'").rfind("104 ", 0),
              0u);
    EXPECT_EQ(callWithScriptArguments("setConfiguredWidgetNames", "['w\\u0000x']").rfind("104 ", 0), 0u);
    // A lone surrogate has no UTF-8 form: refused, never cut short at it.
    std::string lone = callWithScriptArguments("setSharedValue", "'a\\uD800b', 'lone'");
    EXPECT_NE(lone.find("lone surrogate"), std::string::npos) << lone;
    // Nested in an object, the surrogate must also fail, but no particular code is asked for.
    EXPECT_EQ(callWithScriptArguments("setSharedValue", "{text: 'a\\uD800b'}, 'lone'").rfind("resolved", 0),
              std::string::npos);
    // A refused call must leave nothing behind, not even a shortened value, under the keys it
    // used.
    EXPECT_EQ(call("getSharedValue", {"lone"}).value, nullptr);
    EXPECT_EQ(call("getSharedValue", {"theme"}).value, "dark");
    EXPECT_EQ(call("getSharedValue", {"nul"}).value, nullptr);
    EXPECT_EQ(call("getSharedValue", {"deep"}).value, nullptr);
    // Parsed straight from the file, because the reads through the module do not show by
    // themselves that the file is still a valid property list.
    EXPECT_TRUE(NSPropertyListSerialization::propertyListWithContentsOfFile(group()->filePath()))
        << "the settings file still reads";
}

// Builds the manager directly with no group: folder operations answer false, and saving cookies
// must simply return.
TEST(WidgetsWithoutGroup, FolderOperationsFailAndNothingIsShared) {
    PlatformSandbox sandbox;
    AppsSharedDataManager manager(std::nullopt);
    EXPECT_FALSE(manager.saveSharedFileInFolder("WidgetDependencies", "a.js", "x"));
    EXPECT_FALSE(manager.deleteSharedFolder("WidgetScripts"));
    manager.saveSharedCookies({NSHTTPCookie::cookieWithProperties(
        {{NSHTTPCookieName, "a"}, {NSHTTPCookieValue, "1"}, {NSHTTPCookieDomain, ".maker.test"}})});
    ASSERT_TRUE(manager.groupUserDefaults());
    EXPECT_EQ(manager.groupUserDefaults()->suiteName(), "") << "the app's own defaults";
}

// A widget in a process of its own reads what the app wrote into the group.
TEST_F(WidgetsModuleFixture, AnotherProcessOfTheGroupReadsWhatTheAppWrote) {
    ASSERT_EQ(::access(kWidgetsReader, X_OK), 0) << "build the widgets_reader target";
    std::string png = std::string(CVX_FIXTURES_DIR) + "/navigation_options/icon.png";
    call("saveSharedDependencyScript", {"lib()", "shared.js"});
    call("saveSharedScriptContent", {"render()", "main.js", "weather"});
    call("saveSharedImage", {{{"uri", "file://" + png}}, "icon.png", "weather"});
    call("setConfiguredWidgetNames", {{"weather"}});
    call("setSharedValue", {"dark", "theme"});
    auto manager = AppsSharedDataManager::sharedInstance();
    manager->saveSharedHeaders({{"X-XSRF-TOKEN", "t"}});
    manager->saveSharedCookies({NSHTTPCookie::cookieWithProperties({{NSHTTPCookieName, "_zento_browser_sess"},
                                                                    {NSHTTPCookieValue, "s1"},
                                                                    {NSHTTPCookieDomain, ".maker.test"}})});

    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    // This pipe is not close-on-exec, so the reader's copy of the read end is closed explicitly.
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::vector<std::string> arguments = {kWidgetsReader, sandbox->containerRoot(), kWidgetsGroup, "weather",
                                          "https://api.maker.test/feed"};
    std::vector<char*> argv;
    // The pointers refer to the strings in arguments, which must stay as they are until the
    // process has been spawned.
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, kWidgetsReader, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    std::string text;
    char buffer[4096];
    // Reads to end of file before waiting for the process: a reader that filled the pipe would
    // block, and waiting for it first would never end. End of file comes only because this process
    // has closed its own write end.
    for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
    ::close(output[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The reader's output is attached to the failure, as it is the only trace of what went wrong
    // in the other process.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    // Each field answers one of the writes above: both scripts, the image, the configured names,
    // the headers, the shared value and the cookie.
    EXPECT_EQ(nlohmann::json::parse(text), (nlohmann::json{{"dependency", "lib()"},
                                                           {"script", "render()"},
                                                           {"imageIsPNG", true},
                                                           {"configured", {"weather"}},
                                                           {"headers", {{"X-XSRF-TOKEN", "t"}}},
                                                           {"value", "dark"},
                                                           {"cookies", {"_zento_browser_sess=s1"}}}));
}

}  // namespace
