#include "navigation/core/CVXLayoutManager.h"

#include <algorithm>

#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "platform/foundation/NSThread.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIWindow.h"

void CVXLayoutManager::purge() const {
    pending_.erase(
        std::remove_if(pending_.begin(), pending_.end(), [](auto& weak) { return weak.expired(); }),
        pending_.end());
}

void CVXLayoutManager::addPendingViewController(const UIViewControllerPtr& vc) {
    NSAssertMainThread();
    if (!vc)
        return;
    purge();
    for (auto& weak : pending_) {
        if (weak.lock() == vc)
            return;
    }
    pending_.push_back(vc);
}

void CVXLayoutManager::removePendingViewController(const UIViewControllerPtr& vc) {
    NSAssertMainThread();
    if (!vc)
        return;
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [&](auto& weak) {
                                      auto held = weak.lock();
                                      return !held || held == vc;
                                  }),
                   pending_.end());
}

std::vector<UIViewControllerPtr> CVXLayoutManager::pendingViewControllers() const {
    NSAssertMainThread();
    purge();
    std::vector<UIViewControllerPtr> controllers;
    for (auto& weak : pending_) {
        if (auto vc = weak.lock())
            controllers.push_back(vc);
    }
    return controllers;
}

void CVXLayoutManager::setPendingViewControllers(const std::vector<UIViewControllerPtr>& controllers) {
    NSAssertMainThread();
    pending_.clear();
    for (auto& vc : controllers) addPendingViewController(vc);
}

UIViewControllerPtr CVXLayoutManager::findComponentForId(const std::string& componentId) const {
    NSAssertMainThread();
    for (auto& vc : pendingViewControllers()) {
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
