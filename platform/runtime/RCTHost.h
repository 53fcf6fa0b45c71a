#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/runtime/RCTHostDelegate.h"
#include "platform/runtime/RCTInstance.h"
#include "platform/runtime/RCTTurboModuleManagerDelegate.h"

class RCTMessageThread;
class RCTSurface;
class RCTSurfacePresenter;

// The runtime host: owns the script thread, the current script instance with its native
// modules, the surfaces and their presenter. start() makes an instance and loads the main
// bundle; reload() throws the instance away and does it again with a fresh context.
//
// The delegates (RCTHostDelegate.h, held weakly) hear that it started, then of each script
// runtime it makes.
//
// Notifications (RCTNotifications.h), on the main thread: will-start-loading before each
// load (sender: the host), then bundle-loaded after the main bundle evaluated without an
// exception (sender: the instance) or did-fail-to-load with the reason (sender: the host).
class RCTHost : public NSObject {
public:
    // Asked on the main thread at every load.
    using BundleURLProvider = std::function<NSURLPtr()>;

    static std::shared_ptr<RCTHost> create(BundleURLProvider bundleURLProvider,
                                           std::weak_ptr<RCTTurboModuleManagerDelegate> moduleDelegate = {},
                                           ScriptValue launchOptions = ScriptValue::object());
    // Invalidates the instance and ends the script thread.
    ~RCTHost() override;

    // Any thread; the work moves to the main queue, then to the script thread. The reason
    // of a reload goes to the log.
    void start();
    void reload(const std::string& reason = {});
    // Runs on the main thread at every reload, before the instance goes (the owner of the
    // host announces it). Before start().
    void setWillReloadHandler(std::function<void()> handler);
    // Stops for good: the instance is invalidated and the script thread ends.
    void invalidate();

    // The delegate: before start(). The runtime delegate: any time before a runtime is made.
    void setDelegate(std::weak_ptr<RCTHostDelegate> delegate);
    void setRuntimeDelegate(std::weak_ptr<RCTHostRuntimeDelegate> delegate);
    std::shared_ptr<RCTHostRuntimeDelegate> runtimeDelegate() const;

    NSURLPtr bundleURL() const;
    const ScriptValue& launchOptions() const { return launchOptions_; }

    // The current instance (nil before start()).
    std::shared_ptr<RCTInstance> instance() const;
    // The current instance's modules.
    std::shared_ptr<RCTModuleRegistry> moduleRegistry() const;
    std::shared_ptr<RCTBridgeModule> moduleForName(const std::string& name) const;

    // Module classes for this host only, besides the registered ones; before start().
    void addModuleClass(RCTModuleClass moduleClass);
    // Asked on the main thread at every load, after will-start-loading: module classes
    // for the new instance only, after the registered and added ones (a name already
    // taken is replaced). Before start().
    using ModuleClassProvider = std::function<std::vector<RCTModuleClass>()>;
    void setModuleClassProvider(ModuleClassProvider provider);

    // A surface for a registered component. The host starts it as soon as the main
    // bundle has loaded (at once when it already has).
    std::shared_ptr<RCTSurface> createSurface(const std::string& moduleName,
                                              const ScriptValue& initialProperties);
    std::shared_ptr<RCTSurfacePresenter> surfacePresenter() const { return presenter_; }

    // Runtime internals.
    RCTMessageThread& scriptThread() { return *scriptThread_; }
    void registerSurface(const std::shared_ptr<RCTSurface>& surface);

private:
    friend struct CreateAccess;
    RCTHost() = default;
    void load(bool reloading);
    void runtimeDidInitialize(JSGlobalContextRef runtime);
    void instanceDidLoad(const std::shared_ptr<RCTInstance>& instance);
    void instanceDidFailToLoad(const std::shared_ptr<RCTInstance>& instance, const NSErrorPtr& error);
    std::vector<std::shared_ptr<RCTSurface>> liveSurfaces();

    BundleURLProvider bundleURLProvider_;
    std::weak_ptr<RCTTurboModuleManagerDelegate> moduleDelegate_;
    ScriptValue launchOptions_;
    std::shared_ptr<RCTMessageThread> scriptThread_;
    std::shared_ptr<RCTSurfacePresenter> presenter_;

    mutable std::mutex mutex_;
    std::shared_ptr<RCTInstance> instance_;
    std::weak_ptr<RCTHostDelegate> delegate_;
    std::weak_ptr<RCTHostRuntimeDelegate> runtimeDelegate_;
    std::vector<RCTModuleClass> extraModuleClasses_;
    ModuleClassProvider moduleClassProvider_;
    std::function<void()> willReloadHandler_;
    std::vector<std::weak_ptr<RCTSurface>> surfaces_;
    static constexpr size_t kMinimumSurfaceSweep = 64;
    size_t sweepSurfacesAt_ = kMinimumSurfaceSweep;
    bool invalidated_ = false;
};
