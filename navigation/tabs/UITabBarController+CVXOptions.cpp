/*
 * Forwards single settings to the controller or its bar, and slides the bar in and out of view.
 * Showing and hiding share moveTabBar, which computes the target frame once and then applies it
 * either directly or inside an animation, with the same finishing step after both.
 */
#include "navigation/tabs/UITabBarController+CVXOptions.h"

#include "navigation/tabs/CVXBottomTabsController.h"
#include "navigation/tabs/UITabBar+utils.h"

namespace UITabBarControllerCVXOptions {

namespace {

constexpr double kTabBarAnimationDuration = 0.15;

void moveTabBar(UITabBarController& tbc, bool visible, bool animated) {
    auto bar = tbc.tabBar();
    auto view = tbc.view();
    CGRect frame = bar->frame();
    CGFloat viewHeight = view->frame().size.height;
    // With a view 800 high and a bar 83 high, y is 717 when visible and 800 when hidden.
    frame.origin.y = visible ? viewHeight - frame.size.height : viewHeight;
    // Unhidden before the move, or the slide in could not be seen.
    if (visible)
        bar->setHidden(false);
    auto move = [bar, frame] { bar->setFrame(frame); };
    // Hiding waits until the move has ended, so that the slide out stays visible.
    auto finish = [bar, visible](bool) {
        if (!visible)
            bar->setHidden(true);
    };
    if (!animated) {
        move();
        finish(true);
        view->setNeedsLayout();
        return;
    }
    // The completion holds the view weakly, so a running animation does not keep it alive through
    // this callback.
    UIView::animateWithDuration(kTabBarAnimationDuration, 0, UIViewAnimationOptionCurveEaseOut, move,
                                [finish, weakView = std::weak_ptr<UIView>(view)](bool done) {
                                    finish(done);
                                    if (auto view = weakView.lock())
                                        view->setNeedsLayout();
                                });
}

}  // namespace

void setCurrentTabIndex(UITabBarController& tbc, size_t index) {
    tbc.setSelectedIndex(index);
}

void setCurrentTabID(UITabBarController& tbc, const std::string& componentId) {
    if (auto* tabs = dynamic_cast<CVXBottomTabsController*>(&tbc))
        tabs->setSelectedIndexByComponentID(componentId);
}

void setTabBarTestID(UITabBarController& tbc, const std::string& testID) {
    tbc.tabBar()->setAccessibilityIdentifier(testID);
}

void setTabBarStyle(UITabBarController& tbc, long barStyle) {
    // The number is cast unchecked, so it has to be a valid UIBarStyle value.
    tbc.tabBar()->setBarStyle(static_cast<UIBarStyle>(barStyle));
}

void setTabBarTranslucent(UITabBarController& tbc, bool translucent) {
    tbc.tabBar()->setTranslucent(translucent);
}

void setTabBarHideShadow(UITabBarController& tbc, bool hideShadow) {
    tbc.tabBar()->setClipsToBounds(hideShadow);
}

void centerTabItems(UITabBarController& tbc) {
    UITabBarUtils::centerTabItems(*tbc.tabBar());
}

void showTabBar(UITabBarController& tbc, bool animated) {
    moveTabBar(tbc, true, animated);
}

void hideTabBar(UITabBarController& tbc, bool animated) {
    moveTabBar(tbc, false, animated);
}

}  // namespace UITabBarControllerCVXOptions
