#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/runtime/RCTBridgeModule.h"

class RCTBridge;
class RCTHost;
class RCTInstance;
class RCTUIManagerObserverCoordinator;

// What a bridge asks of the application: the bundle to load and, at every load, module
// instances made by the application itself (the runtime makes all others).
class RCTBridgeDelegate {
public:
    virtual ~RCTBridgeDelegate() = default;
    // Asked on the main thread at every load.
    virtual NSURLPtr sourceURLForBridge(const std::shared_ptr<NSObject>& bridge) = 0;
    // Asked on the main thread at every load, after will-start-loading. Each class hands
    // out the instance it was made for (RCTModuleClassForInstance).
    virtual std::vector<RCTModuleClass> extraModulesForBridge(const std::shared_ptr<RCTBridge>& bridge) {
        return {};
    }
};

// A module class whose maker answers this one instance: how a delegate hands the bridge
// a module it made.
RCTModuleClass RCTModuleClassForInstance(const std::string& className,
                                         std::shared_ptr<RCTBridgeModule> module);

// The older way of running the scripts, kept for applications that start through it: a
// bridge runs on a host of its own (the same instance, context and module machinery),
// takes its bundle and extra modules from its delegate at every load and speaks through
// notifications of its own (RCTNotifications.h), on the main thread: will-start-loading
// (sender: the host), then the bridge's did-load (sender: the bridge) after a main bundle
// that evaluated without an exception; will-reload (sender: the bridge) before a reload.
class RCTBridge : public NSObject {
public:
    // Starts loading at once (the work moves to the main queue).
    static std::shared_ptr<RCTBridge> create(std::weak_ptr<RCTBridgeDelegate> delegate,
                                             ScriptValue launchOptions = ScriptValue::object());
    ~RCTBridge() override;

    std::shared_ptr<RCTBridgeDelegate> delegate() const { return delegate_.lock(); }
    NSURLPtr bundleURL();
    const ScriptValue& launchOptions() const;

    // Any thread: posts will-reload, then loads again with fresh modules.
    void reload();
    // Stops for good.
    void invalidate();

    // The host the bridge runs on: surfaces and script evaluation go through it.
    const std::shared_ptr<RCTHost>& host() const { return host_; }
    std::shared_ptr<RCTInstance> instance() const;
    // The current instance's module of that name (made now), or nil.
    std::shared_ptr<RCTBridgeModule> moduleForName(const std::string& name) const;
    // Tells of the mounts of every surface of the bridge, for as long as the bridge lives.
    const std::shared_ptr<RCTUIManagerObserverCoordinator>& uiManagerObserverCoordinator() const {
        return uiManagerObservers_;
    }

private:
    friend struct CreateAccess;
    RCTBridge() = default;

    std::weak_ptr<RCTBridgeDelegate> delegate_;
    std::shared_ptr<RCTHost> host_;
    std::shared_ptr<RCTUIManagerObserverCoordinator> uiManagerObservers_;
};
