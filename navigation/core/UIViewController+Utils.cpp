#include "navigation/core/UIViewController+Utils.h"

#include <vector>

#include "platform/uikit/UINavigationController.h"

namespace UIViewControllerUtils {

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

namespace {

// The parent, else the presenter of a presented root.
UIViewControllerPtr above(const UIViewController& vc) {
    auto parent = vc.parentViewController();
    return parent ? parent : vc.presentingViewController();
}

}  // namespace

int levelsFromRoot(const UIViewController& vc) {
    int levels = 1;
    for (auto next = above(vc); next; next = above(*next)) ++levels;
    return levels;
}

int levelsBelow(const UIViewController& vc) {
    // Level by level rather than by recursion: the depth is the scripts' to choose.
    int levels = 0;
    std::vector<const UIViewController*> level{&vc};
    while (!level.empty()) {
        ++levels;
        std::vector<const UIViewController*> next;
        for (const auto* controller : level) {
            for (const auto& child : controller->childViewControllers()) next.push_back(child.get());
        }
        level = std::move(next);
    }
    return levels;
}

}  // namespace UIViewControllerUtils
