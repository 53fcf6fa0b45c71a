/*
 * Finds tab views, icons and unselected children; the icon lookup builds on the view lookup, so
 * both give nil for an index past the items.
 */
#include "navigation/tabs/UITabBarController+CVXUtils.h"

#include "navigation/Utils/UIView+Utils.h"
#include "navigation/tabs/UITabBar+utils.h"
#include "platform/uikit/UIImageView.h"

namespace UITabBarControllerCVXUtils {

std::shared_ptr<UIView> getTabView(UITabBarController& tbc, size_t index) {
    return UITabBarUtils::tabBarItemViewAtIndex(*tbc.tabBar(), index);
}

std::shared_ptr<UIImageView> getTabIcon(UITabBarController& tbc, size_t index) {
    auto tabView = getTabView(tbc, index);
    return tabView ? UIViewUtils::findChildByClass<UIImageView>(*tabView) : nullptr;
}

std::vector<UIViewControllerPtr> deselectedViewControllers(const UITabBarController& tbc) {
    auto selected = tbc.selectedViewController();
    std::vector<UIViewControllerPtr> others;
    for (const auto& child : tbc.childViewControllers()) {
        // Compares by pointer; when nothing is selected, every child is returned.
        if (child != selected)
            others.push_back(child);
    }
    return others;
}

}  // namespace UITabBarControllerCVXUtils
