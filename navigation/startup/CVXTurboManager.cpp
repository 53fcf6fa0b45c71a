/*
 * Builds the navigation objects for one host and ties them to the runtime's loading notifications.
 * Setup has a fixed order: modules are registered, observers added, the graph built, and its
 * executor published for the script-facing module. After that the notifications drive it: one
 * clears script state where it is posted, the other moves to the main queue to open the executor
 * for commands.
 */
#include "navigation/startup/CVXTurboManager.h"

#include "navigation/animations/CVXElement.h"
#include "navigation/core/CVXEventEmitter.h"
#include "navigation/core/CVXLayoutManager.h"
#include "navigation/core/CVXTurboEventEmitter.h"
#include "navigation/overlays/CVXOverlayManager.h"
#include "navigation/startup/CVXCommandsHandler.h"
#include "navigation/startup/CVXNavigationGraph.h"
#include "navigation/startup/CVXSplashScreenViewController.h"
#include "navigation/startup/CVXTurboCommandsHandler.h"
#include "navigation/startup/CVXTurboModule.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/RCTNotifications.h"
#include "platform/runtime/RCTUtils.h"
#include "platform/uikit/UIWindow.h"

std::shared_ptr<CVXTurboManager> CVXTurboManager::create(std::shared_ptr<RCTHost> host,
                                                         std::shared_ptr<UIWindow> mainWindow) {
    auto manager = createShared<CVXTurboManager>();
    // Setup runs once a shared pointer owns the manager, because it takes a weak reference to the
    // manager itself.
    manager->initWithHost(std::move(host), std::move(mainWindow));
    return manager;
}

CVXTurboManager::~CVXTurboManager() {
    // The observers were added under this address, so they are removed before it becomes invalid.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void CVXTurboManager::initWithHost(std::shared_ptr<RCTHost> host, std::shared_ptr<UIWindow> mainWindow) {
    // The navigation modules must be known before the host makes its next instance.
    CVXTurboModule::registerModule();
    CVXElement::registerModule();
    RCTRegisterModule<CVXTurboEventEmitter>(CVXTurboEventEmitter::kName);
    host_ = std::move(host);
    mainWindow_ = std::move(mainWindow);
    overlayManager_ = std::make_shared<CVXOverlayManager>();
    store_ = std::make_shared<CVXExternalComponentStore>();

    // The blocks hold the manager weakly. A strong capture would let the notification center keep
    // it alive, and the destructor that removes the observers would not run.
    std::weak_ptr<CVXTurboManager> weak = weakSelf<CVXTurboManager>();
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, RCTInstanceDidLoadBundleNotification, nullptr, [weak](const NSNotification&) {
        if (auto manager = weak.lock())
            manager->onJavaScriptLoaded();
    });
    center.addObserver(this, RCTJavaScriptWillStartLoadingNotification, nullptr,
                       [weak](const NSNotification&) {
                           if (auto manager = weak.lock())
                               manager->onJavaScriptWillLoad();
                       });

    eventEmitter_ = std::make_shared<CVXEventEmitter>();
    eventEmitter_->setHost(host_);
    // The graph is handed the emitter, store and overlay manager, so all three must exist by now,
    // and the emitter already has its host.
    graph_ = CVXNavigationGraph::build(host_, eventEmitter_, store_, overlayManager_, mainWindow_);
    CVXTurboCommandsHandler::setSharedInstance(graph_.commandsHandler);
}

void CVXTurboManager::registerExternalComponent(const std::string& name,
                                                CVXExternalComponentStore::Creator callback) {
    store_->registerExternalHostComponent(name, std::move(callback));
}

UIViewControllerPtr CVXTurboManager::findComponentForId(const std::string& componentId) const {
    return graph_.layoutManager->findComponentForId(componentId);
}

void CVXTurboManager::onJavaScriptWillLoad() {
    graph_.forgetScriptState();
}

void CVXTurboManager::onJavaScriptLoaded() {
    std::weak_ptr<CVXTurboManager> weak = weakSelf<CVXTurboManager>();
    // The manager may be gone by the time the block runs, so it is looked up again there.
    RCTExecuteOnMainQueue([weak] {
        auto manager = weak.lock();
        if (!manager)
            return;
        // The order matters: the launch event goes last because scripts answer it with a set root,
        // which needs an executor that already accepts commands.
        manager->mainWindow_->setRootViewController(CVXSplashScreenViewController::getSplashScreenVC());
        manager->graph_.commandsHandler->setReadyToReceiveCommands(true);
        manager->eventEmitter_->sendOnAppLaunched();
    });
}
