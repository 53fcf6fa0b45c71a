#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIViewController.h"

// Screen-level option setters on any controller: each acts at once on the controller's
// own view, navigation item or tab bar item and keeps no state beyond the views and the
// search controller it installs. Main thread only.

// The tag of the status-bar blur view in a controller's view.
inline constexpr long kCVXStatusBarBlurViewTag = 78264801;

namespace UIViewControllerCVXOptions {

// Nil does nothing; otherwise the image shows aspect-filled and clipped in an image view
// at the bottom of the controller's view (reused when the first subview is one).
void setBackgroundImage(UIViewController& vc, const std::shared_ptr<UIImage>& image);
// Installs a search controller on the navigation item: the controller becomes its results
// updater and its search bar's delegate when it is one. With a search controller already
// installed only the placement (platform version 26 and later) changes. Placement: 0
// stacked, 1 integrated. A focus asks, on the next main-queue turn, for the search to
// become active with the keyboard up.
void setSearchBarWithOptions(const UIViewControllerPtr& vc, const std::optional<std::string>& placeholder,
                             bool focus, bool hideTopBarOnFocus, bool hideOnScroll,
                             bool obscuresBackgroundDuringPresentation, const UIColorPtr& backgroundColor,
                             const UIColorPtr& tintColor, const std::optional<std::string>& cancelText,
                             long placement);
// NO removes the navigation item's search controller; YES does nothing.
void setSearchBarVisible(UIViewController& vc, bool visible);
void setSearchBarHiddenWhenScrolling(UIViewController& vc, bool hidden);
void setNavigationItemTitle(UIViewController& vc, const std::string& title);
// Nothing (the script's null) or "" clears the badge; any other text becomes the badge,
// and the tab's dot indicator (the tab bar subview tagged with the item's tag) goes.
void setTabBarItemBadge(UIViewController& vc, const std::optional<std::string>& badge);
// The badge background of the normal state of the stacked layout, in the tab bar item's
// standard and scroll-edge appearances (each when set).
void setTabBarItemBadgeColor(UIViewController& vc, const UIColorPtr& color);
// The style comes from the controller's presenter; this asks the platform to read it
// again, inside a 0.35 s view animation when animated.
void setStatusBarStyle(UIViewController& vc, const std::string& style, bool animated);
double statusBarAnimationDuration(bool animated);
void setTopBarPrefersLargeTitle(UIViewController& vc, bool prefersLargeTitle);
// YES adds, once, a regular blur over the status bar's frame; NO removes it.
void setStatusBarBlur(UIViewController& vc, bool blur);
void setBackgroundColor(UIViewController& vc, const UIColorPtr& color);
void setBackButtonVisible(UIViewController& vc, bool visible);
// YES for a presented controller, a presented navigation controller's child, or a child
// of a tab bar controller presented by another tab bar controller.
bool isModal(const UIViewController& vc);

}  // namespace UIViewControllerCVXOptions
