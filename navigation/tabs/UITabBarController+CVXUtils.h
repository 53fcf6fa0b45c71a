#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/uikit/UITabBarController.h"

class UIImageView;

// Lookups in a tab bar controller's tabs. Main thread only.
namespace UITabBarControllerCVXUtils {

// The tab's button view in the bar; nil before the bar has laid it out.
std::shared_ptr<UIView> getTabView(UITabBarController& tbc, size_t index);
// The tab's icon: the first image view directly inside its button view; nil when none.
std::shared_ptr<UIImageView> getTabIcon(UITabBarController& tbc, size_t index);
// The tabs other than the selected one, in order.
std::vector<UIViewControllerPtr> deselectedViewControllers(const UITabBarController& tbc);

}  // namespace UITabBarControllerCVXUtils
