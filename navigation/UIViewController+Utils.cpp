/*
 * Small queries over a view controller's place in its navigation stack and over its direct
 * children.
 */
#include "navigation/UIViewController+Utils.h"

#include "platform/uikit/UINavigationController.h"

bool isLastInStack(const UIViewController& vc) {
    auto nav = vc.navigationController();
    if (!nav)
        return false;
    auto children = nav->childViewControllers();
    // Compares addresses, so only this very controller counts as the last.
    return !children.empty() && children.back().get() == &vc;
}

void forEachChild(const UIViewController& vc, const std::function<void(const UIViewControllerPtr&)>& block) {
    for (const auto& child : vc.childViewControllers()) block(child);
}
