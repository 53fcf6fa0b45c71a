#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTTurboModuleManagerDelegate.h"

class RCTSurfaceHostingView;

// What a root-view factory is made from: the block that answers the script bundle URL
// (asked at every load) and the new-architecture switch.
struct RCTRootViewFactoryConfiguration {
    RCTHost::BundleURLProvider bundleURLBlock;
    bool newArchEnabled = true;

    RCTRootViewFactoryConfiguration(RCTHost::BundleURLProvider bundleURLBlock, bool newArchEnabled)
        : bundleURLBlock(std::move(bundleURLBlock)), newArchEnabled(newArchEnabled) {}
};

// Makes the runtime host and views that show registered components.
class RCTRootViewFactory : public NSObject {
public:
    static std::shared_ptr<RCTRootViewFactory> create(
        RCTRootViewFactoryConfiguration configuration,
        std::weak_ptr<RCTTurboModuleManagerDelegate> turboModuleManagerDelegate = {},
        std::weak_ptr<RCTHostDelegate> hostDelegate = {});

    const RCTRootViewFactoryConfiguration& configuration() const { return configuration_; }
    std::shared_ptr<RCTTurboModuleManagerDelegate> turboModuleManagerDelegate() const {
        return turboModuleManagerDelegate_.lock();
    }
    std::shared_ptr<RCTHostDelegate> hostDelegate() const { return hostDelegate_.lock(); }

    // A new host with the configuration's bundle URL block, the module delegate and the
    // host delegate, started (its main bundle loading). It is not kept: see setHost.
    std::shared_ptr<RCTHost> createHost(const ScriptValue& launchOptions = ScriptValue::object());
    std::shared_ptr<RCTHost> host() const { return host_; }
    void setHost(std::shared_ptr<RCTHost> host) { host_ = std::move(host); }

    // Main thread: a view showing a surface of the kept host for the component, sized to
    // the bounds it is given (width and height exact).
    std::shared_ptr<RCTSurfaceHostingView> viewWithModuleName(
        const std::string& moduleName, const ScriptValue& initialProperties = ScriptValue::object());

private:
    friend struct CreateAccess;
    explicit RCTRootViewFactory(RCTRootViewFactoryConfiguration configuration)
        : configuration_(std::move(configuration)) {}

    RCTRootViewFactoryConfiguration configuration_;
    std::weak_ptr<RCTTurboModuleManagerDelegate> turboModuleManagerDelegate_;
    std::weak_ptr<RCTHostDelegate> hostDelegate_;
    std::shared_ptr<RCTHost> host_;
};
