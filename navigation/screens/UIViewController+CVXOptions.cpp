/*
 * Applies one screen option at a time to the objects that show it: the controller's view, its
 * navigation item, its tab bar item or the status bar. The functions share no variables; what one
 * call leaves behind, the next finds again in the view objects themselves, through the installed
 * search controller, the blur view's tag or the tab item's tag. That is how a repeated call avoids
 * adding a second search bar or blur. The search bar is configured in full only when it is first
 * installed, while the plain setters overwrite their value on every call. isModal changes nothing
 * and only reads the presentation chain.
 */
#include "navigation/screens/UIViewController+CVXOptions.h"

#include <limits>

#include "navigation/Utils/UIView+Utils.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIBarAppearance.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UISearchController.h"
#include "platform/uikit/UITabBar.h"
#include "platform/uikit/UITabBarController.h"
#include "platform/uikit/UITabBarItem.h"
#include "platform/uikit/UIVisualEffectView.h"

namespace UIViewControllerCVXOptions {

namespace {

// Any placement other than 1 counts as stacked. For placement 1 the focus flag decides the form:
// with focus the field is inline, without it the search starts as an integrated button.
void setSearchBarPlacement(UINavigationItem& item, long placement, bool focus) {
    if (!PlatformSettings::current().isVersionAtLeast(26))
        return;
    UINavigationItemSearchBarPlacement preferred = UINavigationItemSearchBarPlacement::Stacked;
    if (placement == 1)
        preferred = focus ? UINavigationItemSearchBarPlacement::Inline
                          : UINavigationItemSearchBarPlacement::IntegratedButton;
    item.setPreferredSearchBarPlacement(preferred);
}

// An appearance that is not set is skipped rather than created, so a tab bar item without one
// stays without one.
void setBadgeBackgroundColor(const std::shared_ptr<UITabBarAppearance>& appearance, const UIColorPtr& color) {
    if (appearance)
        appearance->stackedLayoutAppearance()->normal()->setBadgeBackgroundColor(color);
}

}  // namespace

void setBackgroundImage(UIViewController& vc, const std::shared_ptr<UIImage>& image) {
    if (!image)
        return;
    UIViewUtils::setBackgroundImageView(*vc.view(), image);
}

void setSearchBarWithOptions(const UIViewControllerPtr& vc, const std::optional<std::string>& placeholder,
                             bool focus, bool hideTopBarOnFocus, bool hideOnScroll,
                             bool obscuresBackgroundDuringPresentation, const UIColorPtr& backgroundColor,
                             const UIColorPtr& tintColor, const std::optional<std::string>& cancelText,
                             long placement) {
    auto item = vc->navigationItem();
    // An installed search controller is kept, so a search in progress survives when the options
    // are applied again. The price is that a new placeholder, colour, cancel text, scroll
    // behaviour or focus request is ignored here until setSearchBarVisible(false) has removed the
    // old one.
    if (item->searchController()) {
        setSearchBarPlacement(*item, placement, focus);
        return;
    }
    auto search = UISearchController::create(nullptr);
    search->setDimsBackgroundDuringPresentation(obscuresBackgroundDuringPresentation);
    // The casts make both roles optional: a controller that implements neither interface still
    // gets a search bar, but is not connected to its events here.
    if (auto updater = std::dynamic_pointer_cast<UISearchResultsUpdating>(vc))
        search->setSearchResultsUpdater(updater);
    auto bar = search->searchBar();
    if (auto delegate = std::dynamic_pointer_cast<UISearchBarDelegate>(vc))
        bar->setDelegate(delegate);
    // An absent text leaves the bar's own default in place, whereas a present but empty string is
    // still set.
    if (placeholder)
        bar->setPlaceholder(*placeholder);
    if (cancelText)
        bar->setCancelButtonText(*cancelText);
    search->setHidesNavigationBarDuringPresentation(hideTopBarOnFocus);
    bar->setSearchBarStyle(UISearchBarStyle::Prominent);
    bar->setTintColor(tintColor);
    bar->searchTextField()->setBackgroundColor(backgroundColor);
    setSearchBarPlacement(*item, placement, focus);

    item->setSearchController(search);
    item->setHidesSearchBarWhenScrolling(hideOnScroll);
    // Makes this controller the context in which the search is presented, so the active search
    // belongs to this screen and does not stay on top when another one is pushed.
    vc->setDefinesPresentationContext(true);

    if (focus) {
        // Waits until the current main-queue work is done, by which time the search controller is
        // on the navigation item. The block holds its own reference, so the search controller
        // stays alive until then even if the item drops it. The search is made active before its
        // bar asks for the keyboard.
        dispatch_async(dispatch_get_main_queue(), [search] {
            search->setActive(true);
            search->searchBar()->becomeFirstResponder();
        });
    }
}

// Works in one direction only: after a removal, the bar comes back through
// setSearchBarWithOptions, which then builds a new one.
void setSearchBarVisible(UIViewController& vc, bool visible) {
    if (!visible)
        vc.navigationItem()->setSearchController(nullptr);
}

void setSearchBarHiddenWhenScrolling(UIViewController& vc, bool hidden) {
    vc.navigationItem()->setHidesSearchBarWhenScrolling(hidden);
}

void setNavigationItemTitle(UIViewController& vc, const std::string& title) {
    vc.navigationItem()->setTitle(title);
}

void setTabBarItemBadge(UIViewController& vc, const std::optional<std::string>& badge) {
    auto item = vc.tabBarItem();
    // Clearing ends here, so the item's tag and any dot indicator are left as they were.
    if (!badge || badge->empty()) {
        item->setBadgeValue(std::nullopt);
        return;
    }
    item->setBadgeValue(*badge);
    if (auto tabs = vc.tabBarController()) {
        auto tabBar = tabs->tabBar();
        // Only a subview is the tab's dot indicator: with an untagged item the tab bar
        // itself would match.
        auto indicator = tabBar->viewWithTag(item->tag());
        if (indicator && indicator != tabBar)
            indicator->removeFromSuperview();
    }
    // Must follow the lookup above, which needs the old tag. With tag 7, the subview tagged 7 is
    // removed first; the item then holds -1, so the next badge does not search for 7 again.
    item->setTag(-1);
}

// A tab bar switches between these two appearances as content scrolls under it, so both get the
// colour to keep the badge from changing with the scroll position.
void setTabBarItemBadgeColor(UIViewController& vc, const UIColorPtr& color) {
    auto item = vc.tabBarItem();
    setBadgeBackgroundColor(item->standardAppearance(), color);
    setBadgeBackgroundColor(item->scrollEdgeAppearance(), color);
}

double statusBarAnimationDuration(bool animated) {
    // For a double, min() is the smallest positive normal value, about 2.2e-308, not the most
    // negative one. The duration is thus practically zero yet still greater than zero.
    return animated ? 0.35 : std::numeric_limits<double>::min();
}

void setStatusBarStyle(UIViewController& vc, const std::string&, bool animated) {
    if (!animated) {
        vc.setNeedsStatusBarAppearanceUpdate();
        return;
    }
    // The animation block takes an owning pointer, because the reference parameter alone would not
    // keep the controller alive until the block runs.
    auto controller = vc.self<UIViewController>();
    UIView::animateWithDuration(statusBarAnimationDuration(true),
                                [controller] { controller->setNeedsStatusBarAppearanceUpdate(); });
}

// Both cases are explicit, so the screen does not inherit the large-title mode of the item before
// it, as the automatic mode would.
void setTopBarPrefersLargeTitle(UIViewController& vc, bool prefersLargeTitle) {
    vc.navigationItem()->setLargeTitleDisplayMode(prefersLargeTitle
                                                      ? UINavigationItemLargeTitleDisplayMode::Always
                                                      : UINavigationItemLargeTitleDisplayMode::Never);
}

void setStatusBarBlur(UIViewController& vc, bool blur) {
    auto view = vc.view();
    auto existing = view->viewWithTag(kCVXStatusBarBlurViewTag);
    if (blur) {
        // The tag shows that a blur is already there. It keeps the frame it was created with; a
        // changed status bar height is picked up only after a removal and a new call.
        if (existing)
            return;
        auto app = UIApplication::sharedApplication();
        const CGRect frame = app ? app->statusBarFrame() : CGRectZero;
        auto blurView =
            UIVisualEffectView::create(UIBlurEffect::effectWithStyle(UIBlurEffectStyle::Regular), frame);
        blurView->setTag(kCVXStatusBarBlurViewTag);
        view->addSubview(blurView);
    } else if (existing) {
        existing->removeFromSuperview();
    }
}

void setBackgroundColor(UIViewController& vc, const UIColorPtr& color) {
    vc.view()->setBackgroundColor(color);
}

void setBackButtonVisible(UIViewController& vc, bool visible) {
    vc.navigationItem()->setHidesBackButton(!visible);
}

bool isModal(const UIViewController& vc) {
    if (vc.presentingViewController())
        return true;
    if (auto nav = vc.navigationController()) {
        auto presenting = nav->presentingViewController();
        // The navigation controller may report a presenter that really presented one of its
        // ancestors. Comparing the presenter's presented controller with it accepts only a
        // navigation controller that was itself presented.
        if (presenting && presenting->presentedViewController() == nav)
            return true;
    }
    if (auto tabs = vc.tabBarController()) {
        // The cast also covers a tab bar controller that nobody presented: null stays null and the
        // answer falls through to false.
        if (std::dynamic_pointer_cast<UITabBarController>(tabs->presentingViewController()))
            return true;
    }
    return false;
}

}  // namespace UIViewControllerCVXOptions
