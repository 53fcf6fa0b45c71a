#include "navigation/core/UIViewController+Utils.h"

#include "platform/uikit/UINavigationController.h"

bool isLastInStack(const UIViewController& vc) {
    auto nav = vc.navigationController();
    if (!nav)
        return false;
    const auto& children = nav->childViewControllers();
    return !children.empty() && children.back().get() == &vc;
}

void forEachChild(const UIViewController& vc, const std::function<void(const UIViewControllerPtr&)>& block) {
    // A copy: the block may change the list.
    const auto children = vc.childViewControllers();
    for (const auto& child : children) block(child);
}
