/*
 * Runs the cycle of script instances. load() works on the main queue: it takes the old instance
 * out, invalidates it, builds a new one, then queues its context and its bundle. The outcome comes
 * back to the main queue and reaches the surfaces only if that instance is still the current one.
 * mutex_ guards the instance, the delegates, the handlers and the surface list, and is released
 * before delegates, handlers or surfaces are called, since they may call back into the host.
 */
#include "platform/runtime/RCTHost.h"

#include <algorithm>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/RCTLog.h"
#include "platform/runtime/RCTMessageThread.h"
#include "platform/runtime/RCTNotifications.h"
#include "platform/runtime/RCTReloadCommand.h"
#include "platform/runtime/RCTSurface.h"
#include "platform/runtime/RCTSurfacePresenter.h"
#include "platform/runtime/RCTUtils.h"

std::shared_ptr<RCTHost> RCTHost::create(BundleURLProvider bundleURLProvider,
                                         std::weak_ptr<RCTTurboModuleManagerDelegate> moduleDelegate,
                                         ScriptValue launchOptions) {
    auto host = createShared<RCTHost>();
    host->bundleURLProvider_ = std::move(bundleURLProvider);
    host->moduleDelegate_ = std::move(moduleDelegate);
    // Launch options that are not an object become an empty object, so readers can rely on getting
    // an object.
    host->launchOptions_ = launchOptions.is_object() ? std::move(launchOptions) : ScriptValue::object();
    host->scriptThread_ = std::make_shared<RCTMessageThread>("script");
    host->presenter_ = RCTSurfacePresenter::create();
    std::weak_ptr<RCTHost> weak = host;
    // The host owns the presenter, so a strong host captured here would form a cycle and neither
    // would be freed. Once the host is gone the lookup answers null.
    host->presenter_->setModuleProvider([weak](const std::string& name) -> std::shared_ptr<RCTBridgeModule> {
        auto host = weak.lock();
        return host ? host->moduleForName(name) : nullptr;
    });
    return host;
}

RCTHost::~RCTHost() {
    invalidate();
}

// The flag and the instance change under one lock, so a load() running meanwhile sees the flag at
// its next check and gives up. The instance posts its teardown to the script thread, which is why
// it is invalidated before quit(). A second call, such as the destructor's after an explicit one,
// returns early.
void RCTHost::invalidate() {
    std::shared_ptr<RCTInstance> instance;
    {
        std::lock_guard lock(mutex_);
        if (invalidated_)
            return;
        invalidated_ = true;
        instance = std::move(instance_);
    }
    if (instance)
        instance->invalidate();
    scriptThread_->quit();
}

NSURLPtr RCTHost::bundleURL() const {
    return bundleURLProvider_ ? bundleURLProvider_() : nullptr;
}

// Returns a strong reference, so the caller's instance stays alive through a reload, though it may
// no longer be valid.
std::shared_ptr<RCTInstance> RCTHost::instance() const {
    std::lock_guard lock(mutex_);
    return instance_;
}

std::shared_ptr<RCTModuleRegistry> RCTHost::moduleRegistry() const {
    auto current = instance();
    return current ? current->moduleRegistry() : nullptr;
}

// Answers null before the first load, and also during a reload between the old instance being
// taken out and the new one being stored.
std::shared_ptr<RCTBridgeModule> RCTHost::moduleForName(const std::string& name) const {
    auto current = instance();
    return current ? current->moduleForName(name) : nullptr;
}

// The list is read when an instance is made, so a class added later reaches only the next
// instance.
void RCTHost::addModuleClass(RCTModuleClass moduleClass) {
    std::lock_guard lock(mutex_);
    extraModuleClasses_.push_back(std::move(moduleClass));
}

void RCTHost::setModuleClassProvider(ModuleClassProvider provider) {
    std::lock_guard lock(mutex_);
    moduleClassProvider_ = std::move(provider);
}

void RCTHost::setDelegate(std::weak_ptr<RCTHostDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

void RCTHost::setRuntimeDelegate(std::weak_ptr<RCTHostRuntimeDelegate> delegate) {
    std::lock_guard lock(mutex_);
    runtimeDelegate_ = std::move(delegate);
}

// The weak reference is turned into a strong one under the lock; the caller then uses the delegate
// without holding it.
std::shared_ptr<RCTHostRuntimeDelegate> RCTHost::runtimeDelegate() const {
    std::lock_guard lock(mutex_);
    return runtimeDelegate_.lock();
}

void RCTHost::start() {
    load(false);
}

void RCTHost::setWillReloadHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    willReloadHandler_ = std::move(handler);
}

// Reload listeners hear of it before the instance goes.
void RCTHost::reload(const std::string& reason) {
    if (!reason.empty())
        RCTLogInfo("Reload: %s", reason.c_str());
    RCTTriggerReloadCommandListeners();
    load(true);
}

// The steps run in one block on the main queue, which holds the host weakly: a host destroyed
// before its turn is not revived to load.
void RCTHost::load(bool reloading) {
    std::weak_ptr<RCTHost> weak = weakSelf<RCTHost>();
    RCTExecuteOnMainQueue([weak, reloading] {
        auto host = weak.lock();
        if (!host)
            return;
        std::shared_ptr<RCTInstance> previous;
        std::vector<RCTModuleClass> classes = RCTGetModuleClasses();
        ModuleClassProvider provider;
        std::function<void()> willReload;
        std::shared_ptr<RCTHostDelegate> startDelegate;
        {
            std::lock_guard lock(host->mutex_);
            if (host->invalidated_)
                return;
            // Two start() calls make one instance, because the second finds it here. A reload goes
            // on whether or not there is an instance to replace.
            if (!reloading && host->instance_)
                return;  // already started
            // Moving the pointer out makes instance() answer null until the new instance is
            // stored, and lets the old one be invalidated after the lock is released.
            previous = std::move(host->instance_);
            classes.insert(classes.end(), host->extraModuleClasses_.begin(), host->extraModuleClasses_.end());
            provider = host->moduleClassProvider_;
            // A reload picks up the will-reload handler and a start picks up the delegate, so
            // hostDidStart is not repeated on reloads.
            if (reloading)
                willReload = host->willReloadHandler_;
            else
                startDelegate = host->delegate_.lock();
        }
        if (startDelegate)
            startDelegate->hostDidStart(host);
        if (willReload)
            willReload();
        if (previous) {
            // Invalidating comes before the surfaces are told, so a bundle result of the old
            // instance that is still on its way is already refused by the isValid() checks below.
            previous->invalidate();
            for (auto& surface : host->liveSurfaces()) surface->instanceWillUnload();
        }
        NSNotificationCenter::defaultCenter().postNotificationName(RCTJavaScriptWillStartLoadingNotification,
                                                                   host);
        if (provider) {
            auto provided = provider();
            classes.insert(classes.end(), provided.begin(), provided.end());
        }

        // Both functions below are handed to the new instance and hold the module delegate weakly.
        // When it is gone they answer null and nullopt.
        auto delegate = host->moduleDelegate_;
        auto maker = [delegate](const RCTModuleClass& moduleClass) -> std::shared_ptr<RCTBridgeModule> {
            if (auto owner = delegate.lock())
                return owner->getModuleInstanceFromClass(moduleClass);
            return nullptr;
        };
        auto lookup = [delegate](const std::string& name) -> std::optional<RCTModuleClass> {
            if (auto owner = delegate.lock())
                return owner->getModuleClassFromName(name);
            return std::nullopt;
        };
        auto instance = RCTInstance::create(host, host->scriptThread_, std::move(classes), std::move(maker),
                                            std::move(lookup));
        {
            std::lock_guard lock(host->mutex_);
            // Checked again because the delegate, the handler and the provider ran without the
            // lock, and invalidate() may have been called since the first check. The new instance
            // is dropped here before setUp(), so it has no context to tear down.
            if (host->invalidated_)
                return;
            // Stored before any work is queued, so that instance() and moduleForName() already
            // answer with the new instance when the runtime delegate is called, and so that the
            // completion below can compare against it.
            host->instance_ = instance;
        }
        NSURLPtr url = host->bundleURL();
        // Queued ahead of the bundle load, so the context and the runtime delegate's additions
        // come before the bundle's evaluation.
        instance->setUp([weak](JSGlobalContextRef runtime) {
            if (auto host = weak.lock())
                host->runtimeDidInitialize(runtime);
        });
        // Held weakly so that an unfinished load does not keep a replaced instance alive. The
        // completion hops to the main queue, where reloads also swap the instance, so the check
        // for the current instance cannot interleave with a swap.
        std::weak_ptr<RCTInstance> weakInstance = instance;
        instance->loadMainBundle(url, [weak, weakInstance](NSErrorPtr error) {
            dispatch_async(dispatch_get_main_queue(), [weak, weakInstance, error] {
                auto host = weak.lock();
                auto instance = weakInstance.lock();
                if (!host || !instance)
                    return;
                if (error)
                    host->instanceDidFailToLoad(instance, error);
                else
                    host->instanceDidLoad(instance);
            });
        });
    });
}

// Called on the script thread from the new instance's setUp(), and on that thread the delegate
// runs too.
void RCTHost::runtimeDidInitialize(JSGlobalContextRef runtime) {
    if (auto delegate = runtimeDelegate())
        delegate->hostDidInitializeRuntime(self<RCTHost>(), runtime);
}

void RCTHost::instanceDidLoad(const std::shared_ptr<RCTInstance>& instance) {
    // Suppose a reload replaces instance A with B while A's bundle is loading. A's completion
    // still arrives, but A is invalid and not current, so it stops here and the surfaces hear only
    // of B.
    if (!instance->isValid() || this->instance() != instance)
        return;
    NSNotificationCenter::defaultCenter().postNotificationName(RCTInstanceDidLoadBundleNotification,
                                                               instance);
    for (auto& surface : liveSurfaces()) surface->instanceDidLoad(instance);
}

void RCTHost::instanceDidFailToLoad(const std::shared_ptr<RCTInstance>& instance, const NSErrorPtr& error) {
    // A reload that replaced the instance meanwhile made its failure moot.
    if (!instance->isValid() || this->instance() != instance)
        return;
    NSNotificationCenter::defaultCenter().postNotificationName(
        RCTJavaScriptDidFailToLoadNotification, self<RCTHost>(), {{"error", error->localizedDescription()}});
}

// The host's own list holds surfaces weakly, so it does not keep the returned surface alive.
std::shared_ptr<RCTSurface> RCTHost::createSurface(const std::string& moduleName,
                                                   const ScriptValue& initialProperties) {
    auto surface = RCTSurface::create(self<RCTHost>(), moduleName, initialProperties);
    surface->start();
    return surface;
}

void RCTHost::registerSurface(const std::shared_ptr<RCTSurface>& surface) {
    std::lock_guard lock(mutex_);
    surfaces_.push_back(surface);
    // Surfaces that went away are swept once the list has doubled since the last sweep:
    // the list stays in proportion to the surfaces alive without a walk for each new one.
    if (surfaces_.size() >= sweepSurfacesAt_) {
        std::erase_if(surfaces_, [](auto& weak) { return weak.expired(); });
        // With 50 surfaces alive after a sweep the next one comes at 100 entries; with 10 alive it
        // stays at the minimum of 64.
        sweepSurfacesAt_ = std::max<size_t>(kMinimumSurfaceSweep, surfaces_.size() * 2);
    }
}

// Hands out strong references so that callers can loop without the lock. Calling a surface under
// it would deadlock if the surface came back into the host, as the mutex is not recursive.
std::vector<std::shared_ptr<RCTSurface>> RCTHost::liveSurfaces() {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<RCTSurface>> list;
    for (auto& weak : surfaces_) {
        if (auto surface = weak.lock())
            list.push_back(surface);
    }
    return list;
}
