/*
 * Starts the application on one of two paths, chosen once at launch by bridgelessEnabled. The
 * bridge path makes the bridge with this object as its delegate and hands it to Corvex; the host
 * path registers modules, makes the host and hands that over instead. The bridge's later questions
 * about script URL and extra modules come back to the methods below.
 */
#include "navigation/startup/CVXAppDelegate.h"

#include "navigation/animations/CVXElement.h"
#include "navigation/core/CVXTurboEventEmitter.h"
#include "navigation/startup/CVXTurboModule.h"
#include "navigation/startup/Corvex.h"
#include "platform/foundation/NSException.h"
#include "platform/runtime/RCTFeatureFlags.h"

bool CVXAppDelegate::applicationDidFinishLaunchingWithOptions(
    const std::shared_ptr<UIApplication>& application, const UIApplicationLaunchOptions& launchOptions) {
    if (!bridgelessEnabled()) {
        // The delegate owns the bridge, so it gives itself only weakly; a strong reference back
        // would keep both alive for good.
        bridge_ = RCTBridge::create(weakSelf<CVXAppDelegate>(), launchOptions);
        Corvex::bootstrapWithBridge(bridge_);
        return true;
    }
    // The navigation modules must be registered before the host makes its first instance.
    CVXTurboModule::registerModule();
    CVXElement::registerModule();
    RCTRegisterModule<CVXTurboEventEmitter>(CVXTurboEventEmitter::kName);

    makeRuntimeAndHost(application, launchOptions);
    // The host can be asked for only after makeRuntimeAndHost has made it.
    Corvex::bootstrapWithHost(rootViewFactory()->host());
    return true;
}

std::shared_ptr<RCTBridgeModule> CVXAppDelegate::getModuleInstanceFromClass(
    const RCTModuleClass& moduleClass) {
    return RCTAppSetupDefaultModuleFromClass(moduleClass, dependencyProvider());
}

NSURLPtr CVXAppDelegate::sourceURLForBridge(const std::shared_ptr<NSObject>&) {
    // The raise leaves the function by exception, so no value is returned.
    NSException::raise(NSInternalInconsistencyException,
                       "Subclasses must implement a valid sourceURLForBridge method");
}

std::vector<RCTModuleClass> CVXAppDelegate::extraModulesForBridge(const std::shared_ptr<RCTBridge>& bridge) {
    return Corvex::extraModulesForBridge(bridge);
}

void CVXAppDelegate::_setUpFeatureFlags() {
    RCTFeatureFlags::applyOverrides(RCTFeatureFlags::bridgelessOverrides());
}
