#pragma once

#include <memory>
#include <string>
#include <vector>

#include "navigation/core/CVXExternalComponentStore.h"
#include "navigation/startup/CVXNavigationGraph.h"
#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSObject.h"
#include "platform/runtime/RCTBridgeModule.h"

class CVXBridgeEventEmitter;
class RCTBridge;
class UIWindow;

// The navigation object graph on the older bridge. The bridge asks for its extra modules
// at every load, and each time gets a fresh graph with its navigation module
// ("CVXBridgeModule") and event module ("CVXBridgeEventEmitter"); only the overlay
// manager, the store and the bridge outlive a load. The executor is not published as the
// process-wide one. Before each load the bar components are forgotten and waiting
// commands dropped; after each load the executor is marked ready and "CVX.AppLaunched"
// goes to the scripts; before a reload the overlays go, and the splash screen stands on
// the window until the scripts set a root again.
class CVXBridgeManager : public NSObject {
public:
    static std::shared_ptr<CVXBridgeManager> create(std::shared_ptr<RCTBridge> bridge,
                                                    std::shared_ptr<UIWindow> mainWindow);
    ~CVXBridgeManager() override;

    // Builds the graph on the manager's bridge (not the one given, which a second
    // bridge could be) and answers its two modules.
    std::vector<RCTModuleClass> extraModulesForBridge(const std::shared_ptr<RCTBridge>& bridge);

    UIViewControllerPtr findComponentForId(const std::string& componentId) const;
    void registerExternalComponent(const std::string& name, CVXExternalComponentStore::Creator callback);

    // Notification handlers: the first two on the posting thread, the third moves to the
    // main queue.
    void onJavaScriptWillLoad();
    void onJavaScriptLoaded();
    void onBridgeWillReload();

    const std::shared_ptr<RCTBridge>& bridge() const { return bridge_; }
    const std::shared_ptr<CVXExternalComponentStore>& store() const { return store_; }
    const std::shared_ptr<CVXOverlayManager>& overlayManager() const { return overlayManager_; }
    const std::shared_ptr<CVXCommandsHandler>& commandsHandler() const { return graph_.commandsHandler; }
    const std::shared_ptr<CVXReactComponentRegistry>& componentRegistry() const {
        return graph_.componentRegistry;
    }
    const std::shared_ptr<CVXLayoutManager>& layoutManager() const { return graph_.layoutManager; }
    const std::shared_ptr<CVXModalManager>& modalManager() const { return graph_.modalManager; }
    const std::shared_ptr<CVXBridgeEventEmitter>& eventEmitter() const { return eventEmitter_; }

private:
    friend struct CreateAccess;
    CVXBridgeManager() = default;
    void initWithBridge(std::shared_ptr<RCTBridge> bridge, std::shared_ptr<UIWindow> mainWindow);

    std::shared_ptr<RCTBridge> bridge_;
    std::shared_ptr<UIWindow> mainWindow_;
    std::shared_ptr<CVXExternalComponentStore> store_;
    std::shared_ptr<CVXOverlayManager> overlayManager_;
    std::shared_ptr<CVXBridgeEventEmitter> eventEmitter_;
    CVXNavigationGraph graph_;
};
