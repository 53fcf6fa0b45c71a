/*
 * Gives the application static entry points to one process-wide object that owns the managers.
 * Bootstrapping with a host creates the turbo manager, while the bridge manager is made when it is
 * first requested for a bridge. Registering an external component does nothing until the matching
 * manager exists, so it has to follow that step.
 */
#include "navigation/startup/Corvex.h"

#include <mutex>

#include "navigation/Utils/UIRefreshControl+CVXStable.h"
#include "navigation/startup/CVXBridgeManager.h"
#include "navigation/startup/CVXSplashScreenViewController.h"
#include "navigation/startup/CVXTurboManager.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIWindow.h"

std::shared_ptr<Corvex> Corvex::sharedInstance() {
    static std::once_flag once;
    // The shared pointer lives on the heap and is not deleted, so the instance is not torn down
    // with other statics at process exit.
    static std::shared_ptr<Corvex>* instance = nullptr;
    std::call_once(once, [] {
        // The application reaches the library here first (bootstrap), before any script
        // view exists that could make a refresh control: the process-wide replacements go
        // in now.
        CVXStable::cvx_installStableRefreshControl();
        instance = new std::shared_ptr<Corvex>(std::make_shared<Corvex>());
    });
    return *instance;
}

void Corvex::bootstrapWithHost(const std::shared_ptr<RCTHost>& host) {
    sharedInstance()->bootstrap(host);
}

void Corvex::registerExternalHostComponent(const std::string& name,
                                           CVXExternalComponentStore::Creator callback) {
    if (auto manager = sharedInstance()->turboManager())
        manager->registerExternalComponent(name, std::move(callback));
}

void Corvex::registerExternalComponent(const std::string& name, CVXExternalComponentStore::Creator callback) {
    if (auto manager = sharedInstance()->bridgeManager())
        manager->registerExternalComponent(name, std::move(callback));
}

UIViewControllerPtr Corvex::findViewController(const std::string& componentId) {
    auto corvex = sharedInstance();
    // Once a turbo manager exists its answer is final: the bridge manager is not asked, even if
    // the id was not found.
    if (auto manager = corvex->turboManager())
        return manager->findComponentForId(componentId);
    auto bridgeManager = corvex->bridgeManager();
    return bridgeManager ? bridgeManager->findComponentForId(componentId) : nullptr;
}

std::shared_ptr<RCTHost> Corvex::getHost() {
    auto manager = sharedInstance()->turboManager();
    return manager ? manager->host() : nullptr;
}

void Corvex::bootstrapWithBridge(const std::shared_ptr<RCTBridge>&) {
    // Just shows the splash screen; the manager is created later, through extraModulesForBridge.
    CVXSplashScreenViewController::showOnWindow(sharedInstance()->mainWindow());
}

std::vector<RCTModuleClass> Corvex::extraModulesForBridge(const std::shared_ptr<RCTBridge>& bridge) {
    return sharedInstance()->getBridgeManagerForBridge(bridge)->extraModulesForBridge(bridge);
}

std::shared_ptr<RCTBridge> Corvex::getBridge() {
    auto manager = sharedInstance()->bridgeManager();
    return manager ? manager->bridge() : nullptr;
}

std::shared_ptr<CVXBridgeManager> Corvex::getBridgeManagerForBridge(
    const std::shared_ptr<RCTBridge>& bridge) {
    // The first bridge decides: later calls get the same manager, whatever bridge they pass.
    if (!bridgeManager_)
        bridgeManager_ = CVXBridgeManager::create(bridge, mainWindow());
    return bridgeManager_;
}

void Corvex::bootstrap(const std::shared_ptr<RCTHost>& host) {
    auto window = mainWindow();
    // On a repeated bootstrap the new manager is fully built and has published its executor before
    // this assignment lets go of the old one. Both it and the splash screen use the same window.
    turboManager_ = CVXTurboManager::create(host, window);
    CVXSplashScreenViewController::showOnWindow(window);
}

std::shared_ptr<UIWindow> Corvex::mainWindow() {
    auto delegate = UIApplication::sharedApplication()->delegate();
    if (!delegate) {
        // Without a delegate the window is made once and kept here, so repeated calls agree on it.
        if (!ownWindow_)
            ownWindow_ = UIWindow::create(UIScreen::mainScreen()->bounds());
        return ownWindow_;
    }
    // A new window is stored in the delegate, so others who ask the delegate, such as
    // Constants::bottomTabsHeight, find the same one.
    if (!delegate->window())
        delegate->setWindow(UIWindow::create(UIScreen::mainScreen()->bounds()));
    return delegate->window();
}
