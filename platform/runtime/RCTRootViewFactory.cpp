/*
 * Builds started hosts from one stored configuration and wraps surfaces of the kept host in
 * hosting views. createHost does not store its result, so the caller has to pass a host to setHost
 * before viewWithModuleName can show anything.
 */
#include "platform/runtime/RCTRootViewFactory.h"

#include "platform/runtime/RCTLog.h"
#include "platform/runtime/RCTSurface.h"
#include "platform/runtime/RCTSurfaceHostingView.h"

std::shared_ptr<RCTRootViewFactory> RCTRootViewFactory::create(
    RCTRootViewFactoryConfiguration configuration,
    std::weak_ptr<RCTTurboModuleManagerDelegate> turboModuleManagerDelegate,
    std::weak_ptr<RCTHostDelegate> hostDelegate) {
    auto factory = createShared<RCTRootViewFactory>(std::move(configuration));
    factory->turboModuleManagerDelegate_ = std::move(turboModuleManagerDelegate);
    factory->hostDelegate_ = std::move(hostDelegate);
    return factory;
}

std::shared_ptr<RCTHost> RCTRootViewFactory::createHost(const ScriptValue& launchOptions) {
    auto host = RCTHost::create(configuration_.bundleURLBlock, turboModuleManagerDelegate_, launchOptions);
    // The delegate goes in before start(), so it is in place when loading begins.
    host->setDelegate(hostDelegate_);
    host->start();
    return host;
}

std::shared_ptr<RCTSurfaceHostingView> RCTRootViewFactory::viewWithModuleName(
    const std::string& moduleName, const ScriptValue& initialProperties) {
    // Without a kept host the caller gets null and a logged error, so the result has to be
    // checked.
    if (!host_) {
        RCTLogError("No host to show '%s' on: create the host first", moduleName.c_str());
        return nullptr;
    }
    auto surface = host_->createSurface(moduleName, initialProperties);
    return RCTSurfaceHostingView::create(
        surface, RCTSurfaceSizeMeasureModeWidthExact | RCTSurfaceSizeMeasureModeHeightExact);
}
