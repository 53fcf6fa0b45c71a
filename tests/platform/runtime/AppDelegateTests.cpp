/*
 * Launches an application delegate and follows what it sets up: the factories, the feature flags,
 * a host that loads the delegate's bundle, and the callbacks and module lookups that come back to
 * the delegate. Bundles are written for each test and leave their results in script globals or the
 * log, so a test first waits for the load and then reads them. The sample delegate notes callbacks
 * as strings, with any wrong thread or order spelled out in the text. A last test checks the name
 * lookup for built-in modules without a host.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "RuntimeFixture.h"
#include "platform/foundation/NSThread.h"
#include "platform/runtime/RCTAppDelegate.h"
#include "platform/runtime/RCTCoreModules.h"
#include "platform/runtime/RCTFeatureFlags.h"
#include "platform/runtime/RCTJSCHelpers.h"
#include "platform/runtime/RCTMessageThread.h"
#include "platform/runtime/RCTSurfaceHostingView.h"

namespace {

// The greeting shows who made the instance: the default word comes from plain construction, while
// the delegate below passes a different one.
class RCTGreeter : public RCTBridgeModule {
public:
    explicit RCTGreeter(std::string greeting = "Hello") : greeting_(std::move(greeting)) {}
    void exportMethods(RCTMethodExporter& e) override { e.method("greet", &RCTGreeter::greet); }
    std::string greet(const std::string& name) { return greeting_ + ", " + name; }

private:
    std::string greeting_;
};

// An app delegate as an application derives it: it answers the bundle, makes one of the
// modules itself, answers the runtime's own modules by name and follows the host's
// callbacks, leaving a mark in each runtime before the main bundle.
class SampleAppDelegate : public RCTAppDelegate, public RCTHostRuntimeDelegate {
public:
    NSURLPtr bundleURL() override {
        ++bundleURLAsked;
        return url;
    }
    // Makes the greeter itself and leaves other classes to the base. The names noted here have no
    // RCT prefix, so the greeter is listed as Greeter although its class name is matched in full.
    std::shared_ptr<RCTBridgeModule> getModuleInstanceFromClass(const RCTModuleClass& moduleClass) override {
        modulesAsked.push_back(moduleClass.moduleName());
        if (moduleClass.className == "RCTGreeter")
            return std::make_shared<RCTGreeter>("Welcome");
        return RCTAppDelegate::getModuleInstanceFromClass(moduleClass);
    }
    std::optional<RCTModuleClass> getModuleClassFromName(const std::string& name) override {
        record("class for " + name);
        return RCTCoreModuleClassFromName(name);
    }
    void hostDidStart(const std::shared_ptr<RCTHost>& host) override {
        // The plain word start is recorded only when the call is on the main thread and no
        // instance exists yet. Otherwise the text grows, and the exact comparison of events fails
        // with the reason in it.
        record(std::string("start") + (NSThread::isMainThread() ? "" : " off the main thread") +
               (host->instance() ? " after an instance" : ""));
        // Registered now, before the first instance exists, so that the very first runtime is
        // announced as well. The host gets a weak reference.
        host->setRuntimeDelegate(weakSelf<SampleAppDelegate>());
    }
    void hostDidInitializeRuntime(const std::shared_ptr<RCTHost>& host, JSGlobalContextRef runtime) override {
        record(std::string("runtime") + (host->scriptThread().isCurrent() ? "" : " off the script thread"));
        // The mark counts runtimes: 1 in the first, 2 after a reload. A script can thus tell which
        // runtime it is in, and whether this ran before it.
        rct_jsc::setProperty(runtime, JSContextGetGlobalObject(runtime), "runtimeMark",
                             JSValueMakeNumber(runtime, ++runtimes));
    }
    // Callbacks arrive on the main thread and the script thread while a test may be reading, so
    // the list is changed and copied under the lock.
    void record(std::string event) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
    }
    std::vector<std::string> recorded() {
        std::lock_guard lock(mutex);
        return events;
    }
    NSURLPtr url;
    std::atomic<int> bundleURLAsked{0};
    std::vector<std::string> modulesAsked;
    std::mutex mutex;
    std::vector<std::string> events;
    int runtimes = 0;  // script thread
};

class AppDelegateTest : public RuntimeFixture {
protected:
    void TearDown() override {
        // Each link is checked because a test may have dropped its delegate or never launched it.
        // The host is stopped before the flags are reset, so a running one does not see them
        // change.
        if (delegate && delegate->rootViewFactory() && delegate->rootViewFactory()->host()) {
            delegate->rootViewFactory()->host()->invalidate();
        }
        RCTFeatureFlags::reset();
        RuntimeFixture::TearDown();
    }
    std::shared_ptr<SampleAppDelegate> delegate;
};

TEST_F(AppDelegateTest, LaunchMakesTheFactoriesAndAHostOnTheDelegatesBundle) {
    RCTRegisterModule<RCTGreeter>("RCTGreeter");
    delegate = std::make_shared<SampleAppDelegate>();
    delegate->url = writeBundle("main.js", R"JS(
        console.log(NativeModules.Greeter.greet('Ada'));
        AppRegistry.registerComponent('Home', () => () => ({ type: 'view', props: { nativeID: 'home' } }));
    )JS");
    EXPECT_TRUE(delegate->applicationDidFinishLaunchingWithOptions(nullptr, {{"launched", true}}));

    ASSERT_TRUE(delegate->dependencyProvider());
    ASSERT_TRUE(delegate->runtimeFactory());
    EXPECT_EQ(delegate->runtimeFactory()->delegate(), delegate);
    auto factory = delegate->rootViewFactory();
    ASSERT_TRUE(factory);
    EXPECT_TRUE(factory->configuration().newArchEnabled);
    EXPECT_EQ(factory->turboModuleManagerDelegate(), delegate);
    for (auto* flag :
         {RCTFeatureNewArchitecture, RCTFeatureTurboModuleInterop, RCTFeatureTurboModuleInteropBridgeProxy}) {
        // The flags are global state switched on by the launch, which is why TearDown resets them.
        EXPECT_TRUE(RCTFeatureFlags::isEnabled(flag)) << flag;
    }
    EXPECT_EQ(RCTComponentViewFactory::currentComponentViewFactory().thirdPartyComponentsProvider(),
              delegate);

    auto host = factory->host();
    ASSERT_TRUE(host);
    EXPECT_EQ(host->launchOptions(), ScriptValue({{"launched", true}}));
    // Loading goes on after the launch call returns, so the checks on what the bundle did have to
    // wait for it.
    ASSERT_TRUE(waitFor([&] { return bundleLoaded == 1; }));
    EXPECT_GE(delegate->bundleURLAsked.load(), 1);
    // The delegate made the module the script used.
    EXPECT_TRUE(waitForLog("Welcome, Ada"));
    // Together with the greeting in the log this shows the registered class was offered to the
    // delegate instead of being constructed directly.
    EXPECT_NE(std::find(delegate->modulesAsked.begin(), delegate->modulesAsked.end(), "Greeter"),
              delegate->modulesAsked.end());

    auto view = factory->viewWithModuleName("Home");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->sizeMeasureMode(),
              RCTSurfaceSizeMeasureModeWidthExact | RCTSurfaceSizeMeasureModeHeightExact);
    EXPECT_EQ(view->surface()->moduleName(), "Home");
    // The stage is a set of bits, so the mounted bit is tested by masking and other bits may be
    // set too.
    EXPECT_TRUE(waitFor([&] { return view->stage() & RCTSurfaceStageSurfaceDidMount; }));
}

TEST_F(AppDelegateTest, TheBundleURLBlockDoesNotKeepTheDelegateAlive) {
    delegate = std::make_shared<SampleAppDelegate>();
    delegate->url = NSURL::fileURLWithPath("/nowhere.js");
    // The factory is made without launching, and it outlives the delegate so that its references
    // can be tried afterwards.
    auto factory = delegate->createRootViewFactory();
    EXPECT_EQ(factory->configuration().bundleURLBlock()->absoluteString(), "file:///nowhere.js");
    delegate.reset();
    // The block is still callable but finds its weak reference empty and returns no URL. A strong
    // capture would form a loop, as the delegate of a launched application holds the factory that
    // holds the block.
    EXPECT_FALSE(factory->configuration().bundleURLBlock());
    EXPECT_FALSE(factory->turboModuleManagerDelegate());
    EXPECT_FALSE(factory->hostDelegate());
}

TEST_F(AppDelegateTest, TheHostTellsTheDelegateItStartedThenOfEveryRuntimeBeforeTheMainBundle) {
    delegate = std::make_shared<SampleAppDelegate>();
    // The script copies the mark while it runs; reading the mark later would not show that it was
    // set before the bundle.
    delegate->url = writeBundle("main.js", "globalThis.markSeen = globalThis.runtimeMark;");
    delegate->applicationDidFinishLaunchingWithOptions(nullptr, ScriptValue::object());
    host = delegate->rootViewFactory()->host();
    ASSERT_TRUE(waitFor([&] { return bundleLoaded == 1; }));
    EXPECT_EQ(host->runtimeDelegate(), delegate);
    // The mark was in the runtime when the main bundle ran.
    EXPECT_EQ(eval("markSeen"), 1);

    ASSERT_TRUE(reloadAndWaitForLoad());
    EXPECT_EQ(eval("markSeen"), 2) << "the reload's runtime was announced too";
    // A reload makes a new runtime but does not start the host again, hence one start and two
    // runtimes.
    EXPECT_EQ(delegate->recorded(), (std::vector<std::string>{"start", "runtime", "runtime"}));
}

TEST_F(AppDelegateTest, AModuleNoClassAnswersIsAskedOfTheDelegateByName) {
    RCTRegisterModule<RCTGreeter>("RCTGreeter");
    delegate = std::make_shared<SampleAppDelegate>();
    delegate->url = writeBundle("main.js", "");
    delegate->applicationDidFinishLaunchingWithOptions(nullptr, ScriptValue::object());
    host = delegate->rootViewFactory()->host();
    ASSERT_TRUE(waitFor([&] { return bundleLoaded == 1; }));

    // This module is not registered by the test, so its name goes to the delegate. The greeter is
    // registered and found by class, and the third name is known to neither and stays undefined.
    EXPECT_EQ(eval("typeof NativeModules.LinkingManager.getInitialURL"), "function");
    EXPECT_EQ(eval("NativeModules.Greeter.greet('Ada')"), "Welcome, Ada");
    EXPECT_EQ(eval("typeof NativeModules.Unheard"), "undefined");
    // Once found, the module must also show up in membership tests and key listings, not only when
    // read as a property.
    EXPECT_EQ(
        eval("'LinkingManager' in NativeModules && Object.keys(NativeModules).includes('LinkingManager')"),
        true);
    // Asked once: the class found joined the instance's modules, which the delegate makes.
    auto module = host->moduleForName("LinkingManager");
    EXPECT_EQ(host->moduleForName("LinkingManager"), module);
    EXPECT_EQ(module->moduleName(), "LinkingManager");
    auto events = delegate->recorded();
    EXPECT_EQ(std::count(events.begin(), events.end(), "class for LinkingManager"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "class for Unheard"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "class for Greeter"), 0);
    EXPECT_EQ(std::count(delegate->modulesAsked.begin(), delegate->modulesAsked.end(), "LinkingManager"), 1);

    // It came through the delegate: a host without one has no such module.
    auto plain = RCTHost::create([url = delegate->url] { return url; });
    plain->start();
    ASSERT_TRUE(waitFor([&] { return bundleLoaded == 2; }));
    EXPECT_EQ(plain->instance()->evaluateScriptSync("typeof NativeModules.LinkingManager"), "undefined");
    // TearDown reaches the host through the delegate, so this separate one has to be stopped here.
    plain->invalidate();
}

TEST(CoreModules, TheRuntimesOwnModulesAreFoundByTheirScriptNamesOnly) {
    // A null class name marks a lookup that must fail: the prefixed class name, a different case
    // and the empty name. Names are matched exactly.
    const std::pair<const char*, const char*> cases[] = {
        {"Appearance", "RCTAppearance"},
        {"LinkingManager", "RCTLinkingManager"},
        {"RCTAppearance", nullptr},
        {"appearance", nullptr},
        {"", nullptr},
    };
    for (const auto& [name, className] : cases) {
        auto found = RCTCoreModuleClassFromName(name);
        if (!className) {
            EXPECT_FALSE(found) << name;
            continue;
        }
        ASSERT_TRUE(found) << name;
        EXPECT_EQ(found->className, className);
        EXPECT_EQ(found->moduleName(), name);
        // The maker is checked before it is called, so an empty one ends the test as a failure
        // instead of a crash.
        ASSERT_TRUE(found->make);
        EXPECT_TRUE(found->make()) << name;
    }
}

}  // namespace
