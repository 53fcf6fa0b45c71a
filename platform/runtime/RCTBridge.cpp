/*
 * Runs a script bridge as a thin layer over a host that it owns: calls such as reload(),
 * invalidate() and moduleForName() go straight to that host. What the host needs back, the bundle
 * address and the extra modules, it gets through blocks that ask the bridge's delegate. Loading
 * news comes the other way, as an instance notification that is posted again with the bridge as
 * its sender.
 */
#include "platform/runtime/RCTBridge.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTInstance.h"
#include "platform/runtime/RCTNotifications.h"
#include "platform/runtime/RCTSurfacePresenter.h"
#include "platform/runtime/RCTUIManagerObserverCoordinator.h"
#include "platform/runtime/RCTUtils.h"

RCTModuleClass RCTModuleClassForInstance(const std::string& className,
                                         std::shared_ptr<RCTBridgeModule> module) {
    // The declared name stays empty, so the module is known by its class name less any "RCT". The
    // maker holds the module strongly and answers that same object at every call, also after a
    // reload.
    return RCTModuleClass{className, {}, [module = std::move(module)] { return module; }};
}

std::shared_ptr<RCTBridge> RCTBridge::create(std::weak_ptr<RCTBridgeDelegate> delegate,
                                             ScriptValue launchOptions) {
    auto bridge = createShared<RCTBridge>();
    bridge->delegate_ = std::move(delegate);
    // The bridge owns the host and the host keeps these blocks, so a strong capture would form a
    // cycle and the destructor would never run.
    std::weak_ptr<RCTBridge> weak = bridge;
    bridge->host_ = RCTHost::create(
        [weak]() -> NSURLPtr {
            auto bridge = weak.lock();
            return bridge ? bridge->bundleURL() : nullptr;
        },
        {}, std::move(launchOptions));
    bridge->host_->setModuleClassProvider([weak]() -> std::vector<RCTModuleClass> {
        auto bridge = weak.lock();
        auto delegate = bridge ? bridge->delegate() : nullptr;
        return delegate ? delegate->extraModulesForBridge(bridge) : std::vector<RCTModuleClass>();
    });
    bridge->host_->setWillReloadHandler([weak] {
        if (auto bridge = weak.lock())
            NSNotificationCenter::defaultCenter().postNotificationName(RCTBridgeWillReloadNotification,
                                                                       bridge);
    });
    // The presenter holds its observers weakly: the bridge keeps the coordinator.
    bridge->uiManagerObservers_ = std::make_shared<RCTUIManagerObserverCoordinator>();
    bridge->host_->surfacePresenter()->addObserver(bridge->uiManagerObservers_);
    // The host tells of its instance; the bridge's listeners hear it from the bridge.
    const RCTHost* host = bridge->host_.get();
    NSNotificationCenter::defaultCenter().addObserver(
        bridge.get(), RCTInstanceDidLoadBundleNotification, nullptr,
        [weak, host](const NSNotification& note) {
            auto instance = std::dynamic_pointer_cast<RCTInstance>(note.object);
            auto bridge = weak.lock();
            // Instances of other hosts post the same notification, so only those of this bridge's
            // host pass. The raw host pointer is only compared, never dereferenced.
            if (bridge && instance && instance->host().get() == host)
                NSNotificationCenter::defaultCenter().postNotificationName(RCTJavaScriptDidLoadNotification,
                                                                           bridge);
        });
    // Comes last, so that the module provider, the reload handler and the observers are in place
    // before anything loads.
    bridge->host_->start();
    return bridge;
}

RCTBridge::~RCTBridge() {
    // The observer is registered under the bridge's raw address, so it has to go before that
    // address can be reused.
    NSNotificationCenter::defaultCenter().removeObserver(this);
    host_->invalidate();
}

NSURLPtr RCTBridge::bundleURL() {
    auto owner = delegate();
    return owner ? owner->sourceURLForBridge(self<RCTBridge>()) : nullptr;
}

const ScriptValue& RCTBridge::launchOptions() const {
    return host_->launchOptions();
}

// A reload of the host, whoever asks for it (a script restart reloads the host its
// modules run on), is the bridge's reload.
void RCTBridge::reload() {
    host_->reload();
}

void RCTBridge::invalidate() {
    host_->invalidate();
}

std::shared_ptr<RCTInstance> RCTBridge::instance() const {
    return host_->instance();
}

std::shared_ptr<RCTBridgeModule> RCTBridge::moduleForName(const std::string& name) const {
    return host_->moduleForName(name);
}
