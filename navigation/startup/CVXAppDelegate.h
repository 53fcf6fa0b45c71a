#pragma once

#include <memory>

#include "platform/runtime/RCTAppDelegate.h"
#include "platform/uikit/UIApplication.h"

// Base of the application's delegate: at launch it makes the runtime's factory objects
// and the runtime host, then bootstraps navigation on that host. The subclass answers
// the script bundle's URL (bundleURL and sourceURLForBridge).
class CVXAppDelegate : public RCTAppDelegate, public UIApplicationDelegate {
public:
    // The launch sequence; answers YES. The runtime base's own launch is not used.
    bool applicationDidFinishLaunchingWithOptions(const std::shared_ptr<UIApplication>& application,
                                                  const UIApplicationLaunchOptions& launchOptions) override;

    std::shared_ptr<RCTBridgeModule> getModuleInstanceFromClass(const RCTModuleClass& moduleClass) override;
    bool concurrentRootEnabled() const { return true; }
    // Raises: the subclass must answer the bundle's URL.
    virtual NSURLPtr sourceURLForBridge(const std::shared_ptr<NSObject>& bridge);
    // Installs the runtime's switch set for running without the older bridge.
    void _setUpFeatureFlags();
};
