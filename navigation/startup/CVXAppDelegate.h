#pragma once

#include <memory>

#include "platform/runtime/RCTAppDelegate.h"
#include "platform/runtime/RCTBridge.h"
#include "platform/uikit/UIApplication.h"

// Base of the application's delegate: at launch it makes the runtime's factory objects
// and the runtime host, then bootstraps navigation on that host. The subclass answers
// the script bundle's URL (bundleURL and sourceURLForBridge). A subclass that turns
// bridgelessEnabled off starts on the older bridge instead: the delegate makes the
// bridge, which loads sourceURLForBridge and takes the navigation modules as extra
// modules, and shows the splash screen.
class CVXAppDelegate : public RCTAppDelegate, public UIApplicationDelegate, public RCTBridgeDelegate {
public:
    // The launch sequence; answers YES. The runtime base's own launch is not used.
    bool applicationDidFinishLaunchingWithOptions(const std::shared_ptr<UIApplication>& application,
                                                  const UIApplicationLaunchOptions& launchOptions) override;

    std::shared_ptr<RCTBridgeModule> getModuleInstanceFromClass(const RCTModuleClass& moduleClass) override;
    bool concurrentRootEnabled() const { return true; }
    // Raises: the subclass must answer the bundle's URL.
    NSURLPtr sourceURLForBridge(const std::shared_ptr<NSObject>& bridge) override;
    std::vector<RCTModuleClass> extraModulesForBridge(const std::shared_ptr<RCTBridge>& bridge) override;
    virtual bool bridgelessEnabled() const { return true; }
    // The bridge of the bridge path; null on the host path.
    const std::shared_ptr<RCTBridge>& bridge() const { return bridge_; }
    // Installs the runtime's switch set for running without the older bridge.
    void _setUpFeatureFlags();

private:
    std::shared_ptr<RCTBridge> bridge_;
};
