/*
 * Builds one set of navigation objects and hands the same instances to the ones that depend on
 * them. The registry and the controller factory share one root-view creator, and the command
 * executor works with the very modal and layout managers the graph exposes. Before a script reload
 * the graph only queues the clearing of two of its parts, and it leaves the objects themselves in
 * place.
 */
#include "navigation/startup/CVXNavigationGraph.h"

#include "navigation/animations/CVXSetRootAnimator.h"
#include "navigation/assembly/CVXReactRootViewCreator.h"
#include "navigation/assembly/CVXViewControllerFactory.h"
#include "navigation/core/CVXEventEmitter.h"
#include "navigation/core/CVXLayoutManager.h"
#include "navigation/core/CVXReactComponentRegistry.h"
#include "navigation/modals/CVXModalManager.h"
#include "navigation/modals/CVXModalManagerEventHandler.h"
#include "navigation/overlays/CVXOverlayManager.h"
#include "navigation/startup/CVXCommandsHandler.h"
#include "platform/runtime/RCTUtils.h"

CVXNavigationGraph CVXNavigationGraph::build(const std::shared_ptr<RCTHost>& host,
                                             const std::shared_ptr<CVXEventEmitter>& eventEmitter,
                                             const std::shared_ptr<CVXExternalComponentStore>& store,
                                             const std::shared_ptr<CVXOverlayManager>& overlayManager,
                                             const std::shared_ptr<UIWindow>& mainWindow) {
    CVXNavigationGraph graph;
    auto modalEventHandler = std::make_shared<CVXModalManagerEventHandler>(eventEmitter);
    graph.modalManager = std::make_shared<CVXModalManager>(host, modalEventHandler, mainWindow);
    graph.layoutManager = std::make_shared<CVXLayoutManager>();
    auto creator = std::make_shared<CVXReactRootViewCreator>(host, eventEmitter);
    graph.componentRegistry = std::make_shared<CVXReactComponentRegistry>(creator);
    // The registry must already be assigned here: the factory is given the pointer as it stands,
    // so building it any earlier would hand it null. The executor below depends on the two
    // managers in the same way.
    auto factory = std::make_shared<CVXViewControllerFactory>(creator, eventEmitter, store,
                                                              graph.componentRegistry, host);
    auto setRootAnimator = std::make_shared<CVXSetRootAnimator>();
    graph.commandsHandler =
        std::make_shared<CVXCommandsHandler>(factory, graph.layoutManager, eventEmitter, graph.modalManager,
                                             overlayManager, setRootAnimator, mainWindow);
    return graph;
}

void CVXNavigationGraph::forgetScriptState() const {
    // The queued block holds weak pointers so that it does not prolong the life of a graph that
    // its owner drops before the block runs. In that case the locks give null and there is nothing
    // left to clear.
    std::weak_ptr<CVXReactComponentRegistry> registry = componentRegistry;
    std::weak_ptr<CVXCommandsHandler> executor = commandsHandler;
    RCTExecuteOnMainQueue([registry, executor] {
        if (auto held = registry.lock())
            held->clear();
        if (auto held = executor.lock())
            held->dropPendingCommands();
    });
}
