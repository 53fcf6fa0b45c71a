#include <gtest/gtest.h>

#include <atomic>

#include "RuntimeFixture.h"
#include "platform/runtime/RCTAppDelegate.h"
#include "platform/runtime/RCTFeatureFlags.h"
#include "platform/runtime/RCTSurfaceHostingView.h"

namespace {

class RCTGreeter : public RCTBridgeModule {
public:
    explicit RCTGreeter(std::string greeting = "Hello") : greeting_(std::move(greeting)) {}
    void exportMethods(RCTMethodExporter& e) override { e.method("greet", &RCTGreeter::greet); }
    std::string greet(const std::string& name) { return greeting_ + ", " + name; }

private:
    std::string greeting_;
};

// An app delegate as an application derives it: it answers the bundle and makes one of
// the modules itself.
class SampleAppDelegate : public RCTAppDelegate {
public:
    NSURLPtr bundleURL() override {
        ++bundleURLAsked;
        return url;
    }
    std::shared_ptr<RCTBridgeModule> getModuleInstanceFromClass(const RCTModuleClass& moduleClass) override {
        modulesAsked.push_back(moduleClass.moduleName());
        if (moduleClass.className == "RCTGreeter")
            return std::make_shared<RCTGreeter>("Welcome");
        return RCTAppDelegate::getModuleInstanceFromClass(moduleClass);
    }
    NSURLPtr url;
    std::atomic<int> bundleURLAsked{0};
    std::vector<std::string> modulesAsked;
};

class AppDelegateTest : public RuntimeFixture {
protected:
    void TearDown() override {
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
        EXPECT_TRUE(RCTFeatureFlags::isEnabled(flag)) << flag;
    }
    EXPECT_EQ(RCTComponentViewFactory::currentComponentViewFactory().thirdPartyComponentsProvider(),
              delegate);

    auto host = factory->host();
    ASSERT_TRUE(host);
    EXPECT_EQ(host->launchOptions(), ScriptValue({{"launched", true}}));
    ASSERT_TRUE(waitFor([&] { return bundleLoaded == 1; }));
    EXPECT_GE(delegate->bundleURLAsked.load(), 1);
    // The delegate made the module the script used.
    EXPECT_TRUE(waitForLog("Welcome, Ada"));
    EXPECT_NE(std::find(delegate->modulesAsked.begin(), delegate->modulesAsked.end(), "Greeter"),
              delegate->modulesAsked.end());

    auto view = factory->viewWithModuleName("Home");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->sizeMeasureMode(),
              RCTSurfaceSizeMeasureModeWidthExact | RCTSurfaceSizeMeasureModeHeightExact);
    EXPECT_EQ(view->surface()->moduleName(), "Home");
    EXPECT_TRUE(waitFor([&] { return view->stage() & RCTSurfaceStageSurfaceDidMount; }));
}

TEST_F(AppDelegateTest, TheBundleURLBlockDoesNotKeepTheDelegateAlive) {
    delegate = std::make_shared<SampleAppDelegate>();
    delegate->url = NSURL::fileURLWithPath("/nowhere.js");
    auto factory = delegate->createRootViewFactory();
    EXPECT_EQ(factory->configuration().bundleURLBlock()->absoluteString(), "file:///nowhere.js");
    delegate.reset();
    EXPECT_FALSE(factory->configuration().bundleURLBlock());
    EXPECT_FALSE(factory->turboModuleManagerDelegate());
}

}  // namespace
