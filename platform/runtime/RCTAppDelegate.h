#pragma once

#include <memory>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/runtime/RCTComponentViewFactory.h"
#include "platform/runtime/RCTRootViewFactory.h"
#include "platform/runtime/RCTTurboModuleManagerDelegate.h"

// What the runtime hands module makers: nothing yet beyond the object itself; apps derive
// from it to pass their own dependencies through getModuleInstanceFromClass.
class RCTDependencyProvider : public NSObject {};

class RCTRuntimeFactory;

// Asked by the runtime factory.
class RCTRuntimeFactoryDelegate {
public:
    virtual ~RCTRuntimeFactoryDelegate() = default;
    virtual NSURLPtr bundleURL() = 0;
    virtual bool newArchEnabled() const { return true; }
};

// The object an app makes at launch: keeps the delegate (weakly) and the root-view factory.
class RCTRuntimeFactory : public NSObject {
public:
    static std::shared_ptr<RCTRuntimeFactory> create(std::weak_ptr<RCTRuntimeFactoryDelegate> delegate);

    std::shared_ptr<RCTRuntimeFactoryDelegate> delegate() const { return delegate_.lock(); }
    std::shared_ptr<RCTRootViewFactory> rootViewFactory() const { return rootViewFactory_; }
    void setRootViewFactory(std::shared_ptr<RCTRootViewFactory> factory) {
        rootViewFactory_ = std::move(factory);
    }

protected:
    friend struct CreateAccess;
    RCTRuntimeFactory() = default;

private:
    std::weak_ptr<RCTRuntimeFactoryDelegate> delegate_;
    std::shared_ptr<RCTRootViewFactory> rootViewFactory_;
};

// The application-preparation step: records the new-architecture switch.
void RCTAppSetupPrepareApp(const std::shared_ptr<NSObject>& application, bool newArchEnabled);
// The module instance the runtime makes for a class by default.
std::shared_ptr<RCTBridgeModule> RCTAppSetupDefaultModuleFromClass(
    const RCTModuleClass& moduleClass, const std::shared_ptr<RCTDependencyProvider>& dependencyProvider);

// Base of an application delegate that runs the runtime: it makes module instances for the
// host, hears that the host started, provides extra component views, and owns the
// dependency provider and the runtime factory (which holds the root-view factory and,
// through it, the host).
class RCTAppDelegate : public NSObject,
                       public RCTRuntimeFactoryDelegate,
                       public RCTTurboModuleManagerDelegate,
                       public RCTHostDelegate,
                       public RCTComponentViewFactoryComponentProvider {
public:
    std::shared_ptr<RCTDependencyProvider> dependencyProvider() const { return dependencyProvider_; }
    void setDependencyProvider(std::shared_ptr<RCTDependencyProvider> provider) {
        dependencyProvider_ = std::move(provider);
    }
    std::shared_ptr<RCTRuntimeFactory> runtimeFactory() const { return runtimeFactory_; }
    void setRuntimeFactory(std::shared_ptr<RCTRuntimeFactory> factory) {
        runtimeFactory_ = std::move(factory);
    }
    std::shared_ptr<RCTRootViewFactory> rootViewFactory() const {
        return runtimeFactory_ ? runtimeFactory_->rootViewFactory() : nullptr;
    }

    // A root-view factory whose bundle URL block asks this delegate's bundleURL() (nil once
    // the delegate is gone), with this delegate making the module instances and hearing
    // that the host started.
    virtual std::shared_ptr<RCTRootViewFactory> createRootViewFactory();
    // The script bundle to load; subclasses answer it (the base has none).
    NSURLPtr bundleURL() override { return nullptr; }
    bool newArchEnabled() const override { return true; }

    // The base's own launch: provider, factory, root-view factory, preparation, switches,
    // host (kept in the root-view factory). Answers YES.
    virtual bool applicationDidFinishLaunchingWithOptions(const std::shared_ptr<NSObject>& application,
                                                          const ScriptValue& launchOptions);

    std::shared_ptr<RCTBridgeModule> getModuleInstanceFromClass(const RCTModuleClass& moduleClass) override;
    void hostDidStart(const std::shared_ptr<RCTHost>& host) override {}
    std::map<std::string, ViewMaker> thirdPartyFabricComponents() override { return {}; }

protected:
    // The steps of the base's launch, for subclasses whose own launch goes around it.
    void makeRuntimeAndHost(const std::shared_ptr<NSObject>& application, const ScriptValue& launchOptions);

private:
    std::shared_ptr<RCTDependencyProvider> dependencyProvider_;
    std::shared_ptr<RCTRuntimeFactory> runtimeFactory_;
};
