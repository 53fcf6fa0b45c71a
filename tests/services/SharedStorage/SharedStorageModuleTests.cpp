/*
 * Drives the SharedStorage module from scripts inside a sandboxed app and checks promises, events
 * and the entries left in the group's suite. A test launches a package, then calls module methods
 * or edits the suite as another app would. Changes made by others are picked up when the app
 * becomes active, and waiting messages also when a script starts to listen. Events arrive through
 * the main run loop, so the order is to edit the suite, activate, drain the loop and then read the
 * events.
 */
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/uikit/InstalledApplications.h"
#include "platform/uikit/UIApplication.h"
#include "services/SharedStorage/SharedStorage.h"
#include "support/PlatformSandbox.h"
#include "support/TempDirectory.h"
#include "tests/modules/support/ModuleHost.h"
#include "tests/services/SharedStorage/SharedStorageAppPackage.h"
#include "tests/services/SharedStorage/SharedStorageFakes.h"

namespace {

// Subscribing sits in a function so that a test can first see what happens while nobody listens.
// The subscription is kept in a variable for a later remove().
const char* const kModuleEvents = R"JS(
var events = [];
var subscription = null;
function listen() {
  subscription = new NativeEventEmitter(NativeModules.SharedStorage)
    .addListener('SharedStorage_onSet', (event) => events.push(event));
}
)JS";

// App A of the maker's with the module, B and C installed beside it unless said otherwise.
class SharedStorageModuleFixture : public testing::Test {
protected:
    // Each launch has a package of its own: the main bundle reads its Info.plist once.
    void launch(SharedStorageAppPackage package) {
        // Counting first makes the folders app1, app2 and so on, one for each launch.
        std::string folder = packageFolder.join("app" + std::to_string(++launches));
        package.writeTo(folder);
        // The sandbox comes before the installs and the module, which work inside it. Assigning
        // over a live sandbox would build the new one before destroying the old, so a test that
        // launches repeatedly resets scripts and sandbox itself.
        sandbox = std::make_unique<PlatformSandbox>(folder);
        // Adding 32 turns an ASCII capital into its small letter: 'A' is 65 and 97 is 'a', giving
        // "appa". The schemes have to agree with those in sharedStorageTestConfiguration.
        for (const char* app : {"A", "B", "C"})
            InstalledApplications::install(std::string("com.maker.") + app,
                                           {std::string("app") + char(app[0] + 32)});
        SharedStorage::registerModule();
        scripts = std::make_unique<ModuleHost>(kModuleEvents);
    }
    // By default A's writes of "color" also go to B; C gets nothing.
    void launchA(
        const std::string& rules = R"([{"key": "color", "app1": "A", "app2": "B", "relation": "=>"}])",
        bool enabled = true) {
        launch(
            {"A", std::string("group.com.maker.shared"), sharedStorageTestConfiguration(1, rules, enabled)});
    }
    ModuleHost::Settled call(const std::string& method, const ScriptValue& arguments = ScriptValue::array()) {
        return scripts->call("SharedStorage", method, arguments);
    }
    // Opened by the group name on each call; it has to be the same group as in the launched
    // package for the test and the module to see the same entries.
    std::shared_ptr<NSUserDefaults> suite() {
        return NSUserDefaults::initWithSuiteName("group.com.maker.shared");
    }
    // The loop is drained first because events still queued on it would be missing from the array.
    ScriptValue eventsAfterMainQueue() {
        NSRunLoop::mainRunLoop().runUntilIdle();
        return scripts->evaluate("events");
    }
    // Passing through Background makes the second step a real change to Active, whatever the state
    // was before.
    void becomeActive() {
        auto application = UIApplication::sharedApplication();
        application->setApplicationState(UIApplicationState::Background);
        application->setApplicationState(UIApplicationState::Active);
    }

    // Members are destroyed in reverse order: first the scripts, then the sandbox, and last the
    // folder that holds the package. Keep this order when adding members.
    TempDirectory packageFolder{"cvx-shared-storage-app"};
    int launches = 0;
    std::unique_ptr<PlatformSandbox> sandbox;
    std::unique_ptr<ModuleHost> scripts;
};

void expectResolved(const ModuleHost::Settled& settled, const ScriptValue& value, const std::string& what) {
    // The code and message are printed so that an unexpected rejection explains itself.
    EXPECT_TRUE(settled.resolved) << what << ": " << settled.code << " " << settled.message;
    EXPECT_EQ(settled.value, value) << what;
}

TEST_F(SharedStorageModuleFixture, EachMethodResolvesWithItsResult) {
    launchA();
    // Done after the launch, so the later answers have to reflect what is installed at the time of
    // the call.
    InstalledApplications::uninstall("com.maker.C");
    // The steps share one module and build on each other. The set of "red" also reaches B through
    // the default rule, so both read "red"; the remove clears both. C is declared but uninstalled,
    // so it is missing from the lists.
    struct Step {
        const char* method;
        // A null storage id in get means this app. The flag of getAll leaves this app's own value
        // out when true, so A's entry disappears and B's stays.
        ScriptValue arguments;
        ScriptValue result;
    } steps[] = {
        {"get", {"color", nullptr}, nullptr},
        {"set", {"color", "red"}, true},
        {"get", {"color", nullptr}, "red"},
        {"get", {"color", "B"}, "red"},
        {"getAll",
         {"color", false},
         {{{"value", "red"}, {"storageId", "A"}}, {{"value", "red"}, {"storageId", "B"}}}},
        {"getAll", {"color", true}, {{{"value", "red"}, {"storageId", "B"}}}},
        {"getInstalledApps", ScriptValue::array(), {"B"}},
        {"forceUpdateRelatedApps", {"color"}, true},
        {"remove", {"color"}, true},
        {"get", {"color", "B"}, nullptr},
        {"getAll", {"color", false}, ScriptValue::array()},
        {"isEnabled", ScriptValue::array(), true},
    };
    for (const auto& step : steps)
        expectResolved(call(step.method, step.arguments), step.result, step.method);
}

TEST_F(SharedStorageModuleFixture, ReadingAnAppThatIsNotInstalledRejects) {
    launchA();
    InstalledApplications::uninstall("com.maker.C");
    // C is declared but not installed, while Z is in no record at all; both are rejected alike.
    for (const char* storageId : {"C", "Z"}) {
        auto settled = call("get", {"color", storageId});
        EXPECT_FALSE(settled.resolved);
        EXPECT_EQ(settled.code, "100");
        EXPECT_EQ(settled.message,
                  std::string("App with storage id: ") + storageId + " doesn't exist (not installed)");
    }
}

// Each method has a rejection code of its own, so the table pairs a well-formed call with the code
// expected from that method.
struct RejectingCall {
    const char* method;
    ScriptValue arguments;
    const char* code;
};
// isEnabled is not listed because it still resolves, with false, when the library is disabled.
const RejectingCall kEveryRejectingCall[] = {
    {"get", {"k", nullptr}, "100"}, {"getAll", {"k", false}, "101"},
    {"set", {"k", "v"}, "102"},     {"getInstalledApps", ScriptValue::array(), "103"},
    {"remove", {"k"}, "104"},       {"forceUpdateRelatedApps", {"k"}, "105"},
};

TEST_F(SharedStorageModuleFixture, ADisabledLibraryRejectsEveryMethodButIsEnabled) {
    launchA("[]", false);
    for (const auto& c : kEveryRejectingCall) {
        auto settled = call(c.method, c.arguments);
        EXPECT_FALSE(settled.resolved) << c.method;
        EXPECT_EQ(settled.code, c.code) << c.method;
        EXPECT_EQ(settled.message, "Shared storage library is disabled") << c.method;
    }
    expectResolved(call("isEnabled"), false, "isEnabled");
    // A_k is the entry that the rejected set of "k" would have made.
    EXPECT_FALSE(suite()->objectForKey("A_k")) << "nothing is written";
}

TEST_F(SharedStorageModuleFixture, WithoutItsSettingsTheModuleIsUnavailable) {
    const std::string configuration = sharedStorageTestConfiguration(1, "[]");
    // Each case spoils one setting: no storage id, no group id, a group id that gives no suite, no
    // asset, and an asset that breaks off inside its object. The outcome for the scripts is the
    // same, and the log line tells which one it was.
    struct Case {
        SharedStorageAppPackage package;
        std::string logged;
    } cases[] = {
        {{std::nullopt, std::string("group.com.maker.shared"), configuration},
         "Couldn't read bundle identifier at: SharedStorageIdentifier"},
        {{std::string("A"), std::nullopt, configuration},
         "Couldn't read group identifier at: SharedStorageGroupId"},
        {{std::string("A"), std::string("../escape"), configuration},
         "Couldn't create shared UserDefaults for group id: ../escape"},
        {{std::string("A"), std::string("group.com.maker.shared"), std::nullopt},
         "Missing data asset: SharedStorageConfig"},
        {{std::string("A"), std::string("group.com.maker.shared"), std::string("{\"version\": ")},
         "error at the top level: The given data was not valid JSON., and ERROR: The data couldn't be read "
         "because it isn't in the correct format."},
    };
    for (const auto& c : cases) {
        // Started before the launch, so that lines written while the module comes up are included
        // as well.
        SharedStorageLogCapture log;
        launch(c.package);
        for (const auto& rejecting : kEveryRejectingCall) {
            auto settled = call(rejecting.method, rejecting.arguments);
            EXPECT_EQ(settled.code, rejecting.code) << c.logged;
            EXPECT_EQ(settled.message, "Shared storage library is disabled") << c.logged;
        }
        expectResolved(call("isEnabled"), false, c.logged);
        // Listening and activation are the two events that make a working module fetch messages.
        // Both are tried here, and neither may log a fetch.
        scripts->evaluate("listen()");
        becomeActive();
        NSRunLoop::mainRunLoop().runUntilIdle();
        auto messages = log.messages();
        // Looked up anywhere in the log, because other lines may surround it.
        EXPECT_NE(std::find(messages.begin(), messages.end(), c.logged), messages.end()) << c.logged;
        EXPECT_EQ(std::count(messages.begin(), messages.end(), "Fetching updates!"), 0) << c.logged;
        // The scripts go before the sandbox they ran in, and both before the next case launches.
        scripts.reset();
        sandbox.reset();
    }
}

TEST_F(SharedStorageModuleFixture, MessagesForThisAppArriveWhileTheScriptsListen) {
    launchA();
    auto shared = suite();
    // As another app's set leaves them: the value, and the message beside it.
    auto deliver = [&](const char* value) {
        // Both entries change in one batch. They have to hold the same text, because a message
        // whose value differs from the app's own entry is dropped unsent.
        shared->performBatchUpdates([&] {
            shared->setObject(PlistValue(value), "A_color");
            shared->setObject(PlistValue(value), "update@A@color");
        });
    };
    deliver("red");
    // Addressed to B by the middle part of its name, so A must neither report nor remove it.
    shared->setObject(PlistValue("x"), "update@B@color");
    becomeActive();
    EXPECT_EQ(eventsAfterMainQueue(), ScriptValue::array()) << "nobody listens yet";
    EXPECT_TRUE(shared->objectForKey("update@A@color")) << "the message waits";

    // No activation follows: subscribing alone has to fetch what is waiting.
    scripts->evaluate("listen()");
    EXPECT_EQ(eventsAfterMainQueue(), (ScriptValue{{{"key", "color"}, {"value", "red"}}}))
        << "listening starts with the waiting messages";
    // Removal on delivery keeps a message from being reported again; the next activation adds one
    // event and does not repeat "red".
    EXPECT_FALSE(shared->objectForKey("update@A@color"));
    EXPECT_TRUE(shared->objectForKey("update@B@color")) << "another app's message stays";

    // Both messages use the entry update@A@color, so "blue" is overwritten before the app becomes
    // active and "green" is the one left to read.
    deliver("blue");
    deliver("green");
    becomeActive();
    EXPECT_EQ(eventsAfterMainQueue(),
              (ScriptValue{{{"key", "color"}, {"value", "red"}}, {{"key", "color"}, {"value", "green"}}}))
        << "a later message replaces an earlier one";

    scripts->evaluate("subscription.remove()");
    // Lets the unsubscription take effect before the next message arrives.
    NSRunLoop::mainRunLoop().runUntilIdle();
    deliver("gray");
    becomeActive();
    // The two events are the earlier "red" and "green"; "gray" stays in the suite for a later
    // listener.
    EXPECT_EQ(eventsAfterMainQueue().size(), 2u);
    EXPECT_TRUE(shared->objectForKey("update@A@color"));
}

TEST_F(SharedStorageModuleFixture, ANewerConfigurationFromAnotherAppIsTakenUpOnActivation) {
    launchA();
    expectResolved(call("isEnabled"), true, "before");
    auto shared = suite();
    // Version 5 outranks the asset's version 1 and turns the library off. The number is set along
    // with the text because the versions are compared through the separate entry.
    shared->setObject(PlistValue(sharedStorageTestConfiguration(5, "[]", false)), "keySharedConfiguration");
    shared->setInteger(5, "keyConfigurationVersion");
    becomeActive();
    expectResolved(call("isEnabled"), false, "after");

    // A newer text that does not decode leaves the configuration in force.
    shared->setObject(PlistValue(std::string("{\"version\": 6, \"app_ids\": 1}")), "keySharedConfiguration");
    // Raising the number to 6 makes the module try the new text, whose app_ids is a number and not
    // an array.
    shared->setInteger(6, "keyConfigurationVersion");
    becomeActive();
    // True shows that resolution fell back to the asset, version 1 and enabled; the disabled
    // version 5 seen before is not kept.
    expectResolved(call("isEnabled"), true, "the asset's again");
}

TEST_F(SharedStorageModuleFixture, AMessageOvertakenByANewerValueIsDroppedUnsent) {
    launchA();
    // Subscribed before the cases begin, so each activation below is free to deliver.
    scripts->evaluate("listen()");
    NSRunLoop::mainRunLoop().runUntilIdle();
    auto shared = suite();
    struct Case {
        const char* message;
        std::optional<const char*> ownValue;
        bool emitted;
    } cases[] = {
        {"red", "red", true},
        {"red", "blue", false},        // this app wrote its own value since
        {"red", std::nullopt, false},  // and removed it since
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that an event of the first case is not counted in the next.
        scripts->evaluate("events = []");
        // Setting no object removes the entry, which stands for a value this app has since
        // removed.
        shared->setObject(c.ownValue ? std::optional<PlistValue>(PlistValue(*c.ownValue)) : std::nullopt,
                          "A_color");
        // The message is written last in each case, so what decides is whether its text equals
        // A_color and not which entry is more recent.
        shared->setObject(PlistValue(c.message), "update@A@color");
        becomeActive();
        ScriptValue expected = ScriptValue::array();
        if (c.emitted)
            expected.push_back({{"key", "color"}, {"value", c.message}});
        EXPECT_EQ(eventsAfterMainQueue(), expected) << c.ownValue.value_or("none");
        EXPECT_FALSE(shared->objectForKey("update@A@color")) << "read and removed either way";
    }
}

TEST_F(SharedStorageModuleFixture, ASetStoresItsValuesAndMessagesTogether) {
    // The second rule brings in C, so one set has to store three values and two messages.
    launchA(R"([{"key": "color", "app1": "A", "app2": "B", "relation": "=>"},
                {"key": "color", "app1": "A", "app2": "C", "relation": "=>"}])");
    // Every rewrite of the suite's file renames a new file over it; one set is one rewrite.
    std::string file = suite()->filePath();
    // An earlier write makes sure the file and its folder exist before the watch is added, and
    // keeps that first rename out of the count.
    suite()->setObject(PlistValue("seed"), "seed");
    // Without IN_NONBLOCK the read loop would hang once the queue is empty; with it, read fails
    // and the loop ends.
    int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The folder is watched and not the file: a rename puts a new inode under the name, and a
    // watch on the old file would not follow it.
    ASSERT_GE(::inotify_add_watch(watch, std::filesystem::path(file).parent_path().c_str(), IN_MOVED_TO), 0);
    SharedStorageLogCapture quiet;
    // 1 << 20 is 1048576 characters, far above the 1024 allowed for a log line below, so logging
    // the value whole would be noticed.
    expectResolved(call("set", {"color", std::string(1 << 20, 'x')}), true, "set");
    int rewrites = 0;
    // The bytes are read as inotify_event structures, so the buffer needs their alignment.
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
        // One read can return several events of different lengths packed one after another.
        for (char* at = buffer; at < buffer + n;) {
            auto* event = reinterpret_cast<inotify_event*>(at);
            // An event without a name has len 0. Comparing names leaves out renames of other files
            // in the same folder.
            if (event->len && std::filesystem::path(file).filename() == event->name)
                ++rewrites;
            // len counts the name with its padding, so header plus len is where the next event
            // starts.
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    EXPECT_EQ(rewrites, 1) << "the values of A, B and C and the messages to B and C";
    auto shared = suite();
    // The full length in each entry shows that neither values nor messages were cut short.
    for (const char* key : {"A_color", "B_color", "C_color", "update@B@color", "update@C@color"})
        EXPECT_EQ(shared->stringForKey(key)->size(), 1u << 20) << key;
    for (const auto& line : quiet.messages())
        EXPECT_LT(line.size(), 1024u) << "a large value is not logged whole";
}

}  // namespace
