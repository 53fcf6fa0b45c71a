/*
 * Runs a bridge through one load and one reload and checks the notifications, the instance and the
 * modules of each. The delegate makes a new numbered module for each load, and the bundle stores
 * that number in a global, so script and native code can both be matched to the load they belong
 * to. Three observers write into one list, whose length also tells the test when a load has
 * finished.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/RCTBridge.h"
#include "platform/runtime/RCTInstance.h"
#include "platform/runtime/RCTNotifications.h"

namespace {

// A module the delegate makes itself; it answers which load made it.
class BridgeTestsCounterModule : public RCTBridgeModule {
public:
    explicit BridgeTestsCounterModule(int load) : load_(load) {}
    void exportMethods(RCTMethodExporter& exporter) override {
        exporter.method("load", &BridgeTestsCounterModule::load);
    }
    double load() { return load_; }

private:
    int load_;
};

class BridgeTestsDelegate : public RCTBridgeDelegate {
public:
    NSURLPtr url;
    std::vector<std::shared_ptr<RCTBridgeModule>> handedOut;
    NSURLPtr sourceURLForBridge(const std::shared_ptr<NSObject>&) override { return url; }
    std::vector<RCTModuleClass> extraModulesForBridge(const std::shared_ptr<RCTBridge>&) override {
        // The number is taken before the module is added, so the first load gets 1 and the second
        // 2.
        handedOut.push_back(
            std::make_shared<BridgeTestsCounterModule>(static_cast<int>(handedOut.size()) + 1));
        // Wraps the finished instance, which is why looking the name up on the bridge later yields
        // this same pointer.
        return {RCTModuleClassForInstance("BridgeCounter", handedOut.back())};
    }
};

using BridgeTest = RuntimeFixture;

TEST_F(BridgeTest, ABridgeLoadsWithItsDelegatesModulesAndTellsOfEachLoadAndReload) {
    auto delegate = std::make_shared<BridgeTestsDelegate>();
    delegate->url = writeBundle("index.js", "globalThis.answer = NativeModules.BridgeCounter.load();");
    std::vector<std::string> heard;
    std::shared_ptr<RCTBridge> bridge;
    auto& center = NSNotificationCenter::defaultCenter();
    auto record = [&](const char* label) {
        return [&, label](const NSNotification& note) {
            // The bridge is captured by reference because the observers are added before it
            // exists. The expected list shows will-start coming from another object than the
            // bridge.
            bool fromBridge = note.object == bridge;
            heard.push_back(std::string(label) + (fromBridge ? " (bridge)" : ""));
        };
    };
    // The address of the list serves as the observer's identity for all three, so a single removal
    // ends them before the list goes out of scope.
    center.addObserver(&heard, RCTBridgeWillReloadNotification, nullptr, record("will-reload"));
    center.addObserver(&heard, RCTJavaScriptWillStartLoadingNotification, nullptr, record("will-start"));
    center.addObserver(&heard, RCTJavaScriptDidLoadNotification, nullptr, record("did-load"));

    bridge = RCTBridge::create(delegate);
    ASSERT_TRUE(waitFor([&] { return heard.size() >= 2; }));
    EXPECT_EQ(bridge->instance()->evaluateScriptSync("answer"), 1);
    EXPECT_EQ(bridge->moduleForName("BridgeCounter"), delegate->handedOut[0]);
    // Kept across the reload to show that the old instance is invalidated, not reused.
    auto first = bridge->instance();

    bridge->reload();
    // Two notes from the first load plus three from the reload make five.
    ASSERT_TRUE(waitFor([&] { return heard.size() >= 5; }));
    center.removeObserver(&heard);
    EXPECT_EQ(heard, (std::vector<std::string>{"will-start", "did-load (bridge)", "will-reload (bridge)",
                                               "will-start", "did-load (bridge)"}));
    EXPECT_FALSE(first->isValid());
    ASSERT_EQ(delegate->handedOut.size(), 2u);
    EXPECT_EQ(bridge->moduleForName("BridgeCounter"), delegate->handedOut[1]);
    EXPECT_EQ(bridge->instance()->evaluateScriptSync("answer"), 2);
    bridge->invalidate();
}

}  // namespace
