#pragma once

#include <memory>

class CVXCommandsHandler;
class CVXEventEmitter;
class CVXExternalComponentStore;
class CVXLayoutManager;
class CVXModalManager;
class CVXOverlayManager;
class CVXReactComponentRegistry;
class RCTHost;
class UIWindow;

// The navigation objects that serve one way of running the scripts, made in the order
// they depend on each other: the modal manager (with its event handler), the layout
// manager, the root-view creator and component registry, the controller factory, the
// set-root animator and the command executor. The overlay manager, the store and the
// emitter come from the owner, which may keep them across graphs.
struct CVXNavigationGraph {
    std::shared_ptr<CVXModalManager> modalManager;
    std::shared_ptr<CVXLayoutManager> layoutManager;
    std::shared_ptr<CVXReactComponentRegistry> componentRegistry;
    std::shared_ptr<CVXCommandsHandler> commandsHandler;

    static CVXNavigationGraph build(const std::shared_ptr<RCTHost>& host,
                                    const std::shared_ptr<CVXEventEmitter>& eventEmitter,
                                    const std::shared_ptr<CVXExternalComponentStore>& store,
                                    const std::shared_ptr<CVXOverlayManager>& overlayManager,
                                    const std::shared_ptr<UIWindow>& mainWindow);

    // Before the scripts load again: the bar components are forgotten and the commands
    // whose screens are still waiting to be shown are dropped (rejected). Any thread; the
    // work runs on the main queue, where the registry and the executor are used, so that
    // it never overlaps a use.
    void forgetScriptState() const;
};
