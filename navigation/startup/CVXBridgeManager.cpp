/*
 * Keeps a navigation graph in step with the loads of one bridge. Set-up makes the parts that last
 * and subscribes to three notifications; the bridge's request for extra modules then fills
 * eventEmitter_ and graph_, replacing those of the load before. The notification handlers act on
 * whichever graph is current, so they test for its parts where none may have been built yet.
 */
#include "navigation/startup/CVXBridgeManager.h"

#include "navigation/animations/CVXElement.h"
#include "navigation/core/CVXLayoutManager.h"
#include "navigation/core/CVXReactComponentRegistry.h"
#include "navigation/core/CVXTurboEventEmitter.h"
#include "navigation/overlays/CVXOverlayManager.h"
#include "navigation/startup/CVXBridgeEventEmitter.h"
#include "navigation/startup/CVXBridgeModule.h"
#include "navigation/startup/CVXCommandsHandler.h"
#include "navigation/startup/CVXSplashScreenViewController.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/RCTBridge.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTNotifications.h"
#include "platform/runtime/RCTUtils.h"
#include "platform/uikit/UIWindow.h"

std::shared_ptr<CVXBridgeManager> CVXBridgeManager::create(std::shared_ptr<RCTBridge> bridge,
                                                           std::shared_ptr<UIWindow> mainWindow) {
    // Set-up is a separate step after construction because the observers take weakSelf, which
    // needs a shared owner to exist.
    auto manager = createShared<CVXBridgeManager>();
    manager->initWithBridge(std::move(bridge), std::move(mainWindow));
    return manager;
}

CVXBridgeManager::~CVXBridgeManager() {
    // Observers are registered under this raw pointer, so they must be removed before the object
    // goes.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void CVXBridgeManager::initWithBridge(std::shared_ptr<RCTBridge> bridge,
                                      std::shared_ptr<UIWindow> mainWindow) {
    // The shared-element view is a view kind of the scripts on either path.
    CVXElement::registerModule();
    bridge_ = std::move(bridge);
    mainWindow_ = std::move(mainWindow);
    overlayManager_ = std::make_shared<CVXOverlayManager>();
    // Made here and not with the graph, so components can be registered before the first load and
    // are handed to each later graph.
    store_ = std::make_shared<CVXExternalComponentStore>();

    // Only this manager's bridge: another bridge or a host in the same process speaks
    // for scripts this graph does not serve.
    std::weak_ptr<CVXBridgeManager> weak = weakSelf<CVXBridgeManager>();
    auto& center = NSNotificationCenter::defaultCenter();
    const NSObject* sender = bridge_.get();
    center.addObserver(this, RCTJavaScriptDidLoadNotification, sender, [weak](const NSNotification&) {
        if (auto manager = weak.lock())
            manager->onJavaScriptLoaded();
    });
    // The sender to match here is the bridge's host, not the bridge itself as for the other two
    // notifications.
    center.addObserver(this, RCTJavaScriptWillStartLoadingNotification,
                       static_cast<const NSObject*>(bridge_->host().get()), [weak](const NSNotification&) {
                           if (auto manager = weak.lock())
                               manager->onJavaScriptWillLoad();
                       });
    center.addObserver(this, RCTBridgeWillReloadNotification, sender, [weak](const NSNotification&) {
        if (auto manager = weak.lock())
            manager->onBridgeWillReload();
    });
}

std::vector<RCTModuleClass> CVXBridgeManager::extraModulesForBridge(const std::shared_ptr<RCTBridge>&) {
    // The emitter comes first because the graph is built around it. It takes the bridge weakly,
    // since the bridge owns the modules that lead back to it.
    eventEmitter_ = std::make_shared<CVXBridgeEventEmitter>(bridge_);
    graph_ = CVXNavigationGraph::build(bridge_->host(), eventEmitter_, store_, overlayManager_, mainWindow_);
    // The command module gets the new graph's executor, so it must be made after the build. The
    // event module is registered under kScriptName, the same name by which CVXBridgeEventEmitter
    // looks it up when it sends.
    return {RCTModuleClassForInstance(CVXBridgeModule::kName,
                                      std::make_shared<CVXBridgeModule>(graph_.commandsHandler)),
            RCTModuleClassForInstance(CVXBridgeEventEmitter::kScriptName,
                                      std::make_shared<CVXTurboEventEmitter>())};
}

UIViewControllerPtr CVXBridgeManager::findComponentForId(const std::string& componentId) const {
    // Before the first graph is built there is no layout manager, and each id gives null.
    return graph_.layoutManager ? graph_.layoutManager->findComponentForId(componentId) : nullptr;
}

void CVXBridgeManager::registerExternalComponent(const std::string& name,
                                                 CVXExternalComponentStore::Creator callback) {
    store_->registerExternalHostComponent(name, std::move(callback));
}

void CVXBridgeManager::onJavaScriptWillLoad() {
    graph_.forgetScriptState();
}

void CVXBridgeManager::onJavaScriptLoaded() {
    // No graph has been built yet. Past this test eventEmitter_ is set too, because
    // extraModulesForBridge assigns it before the graph.
    if (!graph_.commandsHandler)
        return;
    // Marked ready before the event goes out, because scripts may answer the event with commands
    // at once.
    graph_.commandsHandler->setReadyToReceiveCommands(true);
    eventEmitter_->sendOnAppLaunched();
}

void CVXBridgeManager::onBridgeWillReload() {
    std::weak_ptr<CVXBridgeManager> weak = weakSelf<CVXBridgeManager>();
    // Windows and overlays belong to the main thread, and the notification may come on another.
    // The manager can be gone when the block runs, so it is held weakly and looked up again.
    dispatch_async(dispatch_get_main_queue(), [weak] {
        auto manager = weak.lock();
        if (!manager)
            return;
        manager->overlayManager_->dismissAllOverlays();
        // A reload can come before any graph exists; the overlay manager needs no such test, as
        // set-up makes it.
        if (manager->graph_.componentRegistry)
            manager->graph_.componentRegistry->clear();
        // The scripts' screens go with them; the splash screen stands in until the
        // reloaded scripts set a root, as it did at start.
        manager->mainWindow_->setRootViewController(nullptr);
        CVXSplashScreenViewController::showOnWindow(manager->mainWindow_);
    });
}
