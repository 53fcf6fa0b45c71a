#pragma once

#include <cstddef>
#include <string>

#include "platform/uikit/UITabBarController.h"

// What the bottom-tabs presenters set on a tab bar controller and its bar. Main thread only.
namespace UITabBarControllerCVXOptions {

// Selects the tab (the bottom-tabs container's own selection when it is one).
void setCurrentTabIndex(UITabBarController& tbc, size_t index);
// Selects the direct child with that component id (bottom-tabs containers only).
void setCurrentTabID(UITabBarController& tbc, const std::string& componentId);
void setTabBarTestID(UITabBarController& tbc, const std::string& testID);
void setTabBarStyle(UITabBarController& tbc, long barStyle);
void setTabBarTranslucent(UITabBarController& tbc, bool translucent);
// Clipping the bar hides the shadow line above it.
void setTabBarHideShadow(UITabBarController& tbc, bool hideShadow);
void centerTabItems(UITabBarController& tbc);
// Shows the bar at the bottom of the view (x, width and height kept); animated: 0.15 s,
// ease-out.
void showTabBar(UITabBarController& tbc, bool animated);
// Moves the bar just below the view and hides it (at the end of the same animation when
// animated).
void hideTabBar(UITabBarController& tbc, bool animated);

}  // namespace UITabBarControllerCVXOptions
