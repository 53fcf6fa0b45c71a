#pragma once

#include <memory>
#include <string>

#include "navigation/core/CVXExternalComponentStore.h"
#include "navigation/startup/CVXNavigationGraph.h"
#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSObject.h"

class CVXCommandsHandler;
class CVXEventEmitter;
class CVXLayoutManager;
class CVXModalManager;
class CVXOverlayManager;
class CVXReactComponentRegistry;
class RCTHost;
class UIWindow;

// The navigation object graph of one runtime host, built once in a fixed order; it
// publishes the command executor to the navigation module and reacts to the runtime's
// loading: before each load the bar components are forgotten and the commands whose
// screens are still waiting to be shown are dropped (rejected), after each main bundle
// has loaded a fresh splash screen replaces the window's root, the executor is marked
// ready and "CVX.AppLaunched" goes to the scripts (which answer with a set root).
class CVXTurboManager : public NSObject {
public:
    static std::shared_ptr<CVXTurboManager> create(std::shared_ptr<RCTHost> host,
                                                   std::shared_ptr<UIWindow> mainWindow);
    ~CVXTurboManager() override;

    void registerExternalComponent(const std::string& name, CVXExternalComponentStore::Creator callback);
    UIViewControllerPtr findComponentForId(const std::string& componentId) const;

    // Notification handlers: the first on the posting thread, the second moves to the
    // main queue.
    void onJavaScriptWillLoad();
    void onJavaScriptLoaded();

    const std::shared_ptr<RCTHost>& host() const { return host_; }
    const std::shared_ptr<CVXExternalComponentStore>& store() const { return store_; }
    const std::shared_ptr<CVXReactComponentRegistry>& componentRegistry() const {
        return graph_.componentRegistry;
    }
    const std::shared_ptr<CVXLayoutManager>& layoutManager() const { return graph_.layoutManager; }
    const std::shared_ptr<CVXOverlayManager>& overlayManager() const { return overlayManager_; }
    const std::shared_ptr<CVXModalManager>& modalManager() const { return graph_.modalManager; }
    const std::shared_ptr<CVXCommandsHandler>& commandsHandler() const { return graph_.commandsHandler; }
    const std::shared_ptr<CVXEventEmitter>& eventEmitter() const { return eventEmitter_; }

private:
    friend struct CreateAccess;
    CVXTurboManager() = default;
    void initWithHost(std::shared_ptr<RCTHost> host, std::shared_ptr<UIWindow> mainWindow);

    std::shared_ptr<UIWindow> mainWindow_;
    std::shared_ptr<RCTHost> host_;
    std::shared_ptr<CVXExternalComponentStore> store_;
    std::shared_ptr<CVXOverlayManager> overlayManager_;
    CVXNavigationGraph graph_;
    std::shared_ptr<CVXEventEmitter> eventEmitter_;
};
