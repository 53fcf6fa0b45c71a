/*
 * Answers component id lookups over two sets of controller trees: those of commands still pending
 * and those under the application's windows. A lookup first asks CVXComponentIndex whether a
 * single controller has the id and, if so, only checks by climbing from it that it hangs in one of
 * these trees. Failing that, it walks the trees down, pending ones first, so among duplicate ids
 * the first in that order wins. The weak list of commands is pruned whenever it is read.
 */
#include "navigation/core/CVXLayoutManager.h"

#include <algorithm>

#include "navigation/core/CVXComponentIndex.h"
#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "platform/foundation/NSThread.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIWindow.h"

void CVXLayoutManager::addPendingCommand(const CVXCommandPtr& command) {
    NSAssertMainThread();
    if (!command)
        return;
    // Reading through pendingCommands() prunes first, so finished commands do not pile up as new
    // ones are added.
    for (const auto& kept : pendingCommands()) {
        if (kept == command)
            return;
    }
    pending_.push_back(command);
}

std::vector<CVXCommandPtr> CVXLayoutManager::pendingCommands() const {
    NSAssertMainThread();
    // Pruning inside a const query is why pending_ is mutable. A command that is no longer pending
    // is dropped even if someone still holds it.
    std::erase_if(pending_, [](const std::weak_ptr<CVXCommand>& weak) {
        auto command = weak.lock();
        return !command || !command->isPending();
    });
    std::vector<CVXCommandPtr> commands;
    for (const auto& weak : pending_) {
        if (auto command = weak.lock())
            commands.push_back(std::move(command));
    }
    return commands;
}

std::vector<UIViewControllerPtr> CVXLayoutManager::pendingViewControllers() const {
    std::vector<UIViewControllerPtr> controllers;
    for (const auto& command : pendingCommands()) controllers.push_back(command->controller());
    return controllers;
}

namespace {

// Whether a walk down from one of `roots` (through what each controller presents and its
// children) reaches `vc`: the walk up from it, by parents and presenters, meets one.
bool reachableFrom(const UIViewControllerPtr& vc, const std::vector<UIViewControllerPtr>& roots) {
    auto isRoot = [&](const UIViewControllerPtr& candidate) {
        return std::find(roots.begin(), roots.end(), candidate) != roots.end();
    };
    for (auto at = vc; at;) {
        if (isRoot(at))
            return true;
        // The parent is tried before the presenter, so the climb leaves a container before it
        // crosses a presentation.
        if (auto parent = at->parentViewController()) {
            at = std::move(parent);
            continue;
        }
        // The presenter counts only if this very controller is what it presents, as that is the
        // link the walk down follows; otherwise the climb ends without a root.
        auto presenting = at->presentingViewController();
        at = presenting && presenting->presentedViewController() == at ? presenting : nullptr;
    }
    return false;
}

}  // namespace

UIViewControllerPtr CVXLayoutManager::findComponentForId(const std::string& componentId) const {
    NSAssertMainThread();
    auto pending = pendingViewControllers();
    // When a single controller has the id, the walk up from it answers as the walk down
    // every tree would; otherwise the order of the walk down decides.
    if (auto only = CVXComponentIndex::onlyControllerWithId(componentId)) {
        // A window without a root controller adds a null here, which never matches because the
        // climb only tests non-null controllers.
        std::vector<UIViewControllerPtr> roots = pending;
        for (auto& window : UIApplication::sharedApplication()->windows())
            roots.push_back(window->rootViewController());
        // A controller that is indexed but hangs in none of these trees is not returned here.
        if (reachableFrom(only, roots))
            return only;
    }
    for (auto& vc : pending) {
        if (auto found = findChildComponentForParent(vc, componentId))
            return found;
    }
    for (auto& window : UIApplication::sharedApplication()->windows()) {
        if (auto found = findChildComponentForParent(window->rootViewController(), componentId))
            return found;
    }
    return nullptr;
}

UIViewControllerPtr CVXLayoutManager::findChildComponentForParent(const UIViewControllerPtr& parent,
                                                                  const std::string& componentId) {
    if (!parent)
        return nullptr;
    auto layoutInfo = LayoutProtocol::layoutInfo(parent);
    if (layoutInfo && layoutInfo->componentId == componentId)
        return parent;
    if (auto presented = parent->presentedViewController()) {
        if (auto found = findChildComponentForParent(presented, componentId))
            return found;
    }
    for (auto& child : parent->childViewControllers()) {
        if (auto found = findChildComponentForParent(child, componentId))
            return found;
    }
    return nullptr;
}
