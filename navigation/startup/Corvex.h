#pragma once

#include <memory>
#include <string>
#include <vector>

#include "navigation/core/CVXExternalComponentStore.h"
#include "platform/foundation/NSObject.h"
#include "platform/runtime/RCTBridgeModule.h"
#include "platform/uikit/UIViewController.h"

class CVXBridgeManager;
class CVXTurboManager;
class RCTBridge;
class RCTHost;
class UIWindow;

// The navigation library's entry points for the application and its native code: one
// instance per process, made on first use and never released.
class Corvex : public NSObject {
public:
    static std::shared_ptr<Corvex> sharedInstance();

    // ---- Class operations (through the shared instance) ---------------------------------
    // Builds the navigation object graph on the host (replacing an earlier one) and shows
    // the splash screen.
    static void bootstrapWithHost(const std::shared_ptr<RCTHost>& host);
    // An "ExternalComponent" layout node of this name shows the controller the callback
    // makes from the node's properties and the host.
    static void registerExternalHostComponent(const std::string& name,
                                              CVXExternalComponentStore::Creator callback);
    // The controller with the component id (on the host, else on the bridge), or null.
    static UIViewControllerPtr findViewController(const std::string& componentId);
    // Null before bootstrap.
    static std::shared_ptr<RCTHost> getHost();

    // The older bridge's start-up, for an application that runs its scripts on a bridge:
    // the bridge asks for the extra modules at every load (the navigation graph is built
    // then, in the manager made for the first bridge), and the application calls
    // bootstrapWithBridge, which shows the splash screen.
    static void bootstrapWithBridge(const std::shared_ptr<RCTBridge>& bridge);
    static std::vector<RCTModuleClass> extraModulesForBridge(const std::shared_ptr<RCTBridge>& bridge);
    // The first manager's bridge; null without one.
    static std::shared_ptr<RCTBridge> getBridge();
    // registerExternalHostComponent for the bridge: the node's controller comes from the
    // callback. Registers nothing before the bridge asked for its modules (nor on the host).
    static void registerExternalComponent(const std::string& name,
                                          CVXExternalComponentStore::Creator callback);

    // ---- Instance ---------------------------------------------------------------------------
    void bootstrap(const std::shared_ptr<RCTHost>& host);
    // The application delegate's window, made (with the main screen's bounds) and given
    // to the delegate when it has none; neither made key nor shown. Without an
    // application delegate the instance keeps the window itself.
    std::shared_ptr<UIWindow> mainWindow();

    const std::shared_ptr<CVXTurboManager>& turboManager() const { return turboManager_; }
    void setTurboManager(std::shared_ptr<CVXTurboManager> manager) { turboManager_ = std::move(manager); }
    // Made with the first bridge and kept: later bridges get the same manager.
    std::shared_ptr<CVXBridgeManager> getBridgeManagerForBridge(const std::shared_ptr<RCTBridge>& bridge);
    const std::shared_ptr<CVXBridgeManager>& bridgeManager() const { return bridgeManager_; }
    void setBridgeManager(std::shared_ptr<CVXBridgeManager> manager) { bridgeManager_ = std::move(manager); }

private:
    std::shared_ptr<CVXTurboManager> turboManager_;
    std::shared_ptr<CVXBridgeManager> bridgeManager_;
    std::shared_ptr<UIWindow> ownWindow_;
};
