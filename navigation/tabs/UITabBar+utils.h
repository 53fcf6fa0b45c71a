#pragma once

#include <cstddef>
#include <memory>

#include "platform/uikit/UITabBar.h"

// Tab bar helpers of the bottom tabs. Main thread only.
namespace UITabBarUtils {

// The button view the bar made for the item at `index` (the item's "view"); nil before
// the bar has laid it out, and for an index past the items.
std::shared_ptr<UIView> tabBarItemViewAtIndex(const UITabBar& bar, size_t index);
// Every item's title becomes empty.
void removeTabBarItemTitles(UITabBar& bar);
// Drops the titles and, from then on, lays every tab button of every tab bar in the
// process out with its icon centred vertically and its badge placed against the icon.
void centerTabItems(UITabBar& bar);
// Installs that layout once per process; later calls change nothing.
void swizzleUITabBarButton();

}  // namespace UITabBarUtils
