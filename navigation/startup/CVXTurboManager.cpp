#include "navigation/startup/CVXTurboManager.h"

#include "navigation/animations/CVXElement.h"
#include "navigation/animations/CVXSetRootAnimator.h"
#include "navigation/core/CVXEventEmitter.h"
#include "navigation/core/CVXLayoutManager.h"
#include "navigation/core/CVXReactComponentRegistry.h"
#include "navigation/core/CVXReactRootViewCreator.h"
#include "navigation/core/CVXViewControllerFactory.h"
#include "navigation/modals/CVXModalManager.h"
#include "navigation/modals/CVXModalManagerEventHandler.h"
#include "navigation/overlays/CVXOverlayManager.h"
#include "navigation/startup/CVXCommandsHandler.h"
#include "navigation/startup/CVXSplashScreenViewController.h"
#include "navigation/startup/CVXTurboCommandsHandler.h"
#include "navigation/startup/CVXTurboEventEmitter.h"
#include "navigation/startup/CVXTurboModule.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/RCTNotifications.h"
#include "platform/runtime/RCTUtils.h"
#include "platform/uikit/UIWindow.h"

std::shared_ptr<CVXTurboManager> CVXTurboManager::create(std::shared_ptr<RCTHost> host,
                                                         std::shared_ptr<UIWindow> mainWindow) {
    auto manager = createShared<CVXTurboManager>();
    manager->initWithHost(std::move(host), std::move(mainWindow));
    return manager;
}

CVXTurboManager::~CVXTurboManager() {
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
    auto modalEventHandler = std::make_shared<CVXModalManagerEventHandler>(eventEmitter_);
    modalManager_ = std::make_shared<CVXModalManager>(host_, modalEventHandler, mainWindow_);
    layoutManager_ = std::make_shared<CVXLayoutManager>();
    auto creator = std::make_shared<CVXReactRootViewCreator>(host_, eventEmitter_);
    componentRegistry_ = std::make_shared<CVXReactComponentRegistry>(creator);
    auto factory =
        std::make_shared<CVXViewControllerFactory>(creator, eventEmitter_, store_, componentRegistry_, host_);
    auto setRootAnimator = std::make_shared<CVXSetRootAnimator>();
    commandsHandler_ = std::make_shared<CVXCommandsHandler>(
        factory, layoutManager_, eventEmitter_, modalManager_, overlayManager_, setRootAnimator, mainWindow_);
    CVXTurboCommandsHandler::setSharedInstance(commandsHandler_);
}

void CVXTurboManager::registerExternalComponent(const std::string& name,
                                                CVXExternalComponentStore::Creator callback) {
    store_->registerExternalHostComponent(name, std::move(callback));
}

UIViewControllerPtr CVXTurboManager::findComponentForId(const std::string& componentId) const {
    return layoutManager_->findComponentForId(componentId);
}

void CVXTurboManager::onJavaScriptWillLoad() {
    // The runtime posts this on the main thread, where the registry and the executor are
    // used; from any other thread the work moves there so that it never overlaps a use.
    std::weak_ptr<CVXReactComponentRegistry> registry = componentRegistry_;
    std::weak_ptr<CVXCommandsHandler> executor = commandsHandler_;
    RCTExecuteOnMainQueue([registry, executor] {
        if (auto held = registry.lock())
            held->clear();
        if (auto held = executor.lock())
            held->dropPendingCommands();
    });
}

void CVXTurboManager::onJavaScriptLoaded() {
    std::weak_ptr<CVXTurboManager> weak = weakSelf<CVXTurboManager>();
    RCTExecuteOnMainQueue([weak] {
        auto manager = weak.lock();
        if (!manager)
            return;
        manager->mainWindow_->setRootViewController(CVXSplashScreenViewController::getSplashScreenVC());
        manager->commandsHandler_->setReadyToReceiveCommands(true);
        manager->eventEmitter_->sendOnAppLaunched();
    });
}
