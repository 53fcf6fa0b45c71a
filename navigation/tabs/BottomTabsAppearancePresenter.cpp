/*
 * Paints the tab bar by building a UITabBarAppearance and setting it for the standard and
 * scroll-edge states, together with the bar's own tint and translucency where needed.
 * applyBackgroundColor picks a background setter by platform version, colour and translucency, and
 * the setters go through applyTabBarAppearance, which does nothing while no tab bar is bound. The
 * border takes another path: it is written into the appearances that the children's tab items
 * already have.
 */
#include "navigation/tabs/BottomTabsAppearancePresenter.h"

#include "navigation/Utils/UIColor+CVXUtils.h"
#include "navigation/Utils/UIImage+utils.h"
#include "navigation/options/CVXBottomTabsOptions.h"
#include "navigation/tabs/CVXBottomTabsController.h"
#include "navigation/topbar/CVXBarDesign.h"
#include "platform/uikit/UIBarAppearance.h"
#include "platform/uikit/UITabBar.h"
#include "platform/uikit/UITabBarItem.h"

void BottomTabsAppearancePresenter::applyBackgroundColor(const std::shared_ptr<UIColor>& color,
                                                         bool translucent) {
    // The translucent flag is not read in this branch. With red and translucent true, the bar is
    // filled red here, while the branch below would ignore the red and make the bar translucent.
    if (CVXIsPlatformVersion26OrLater()) {
        if (!color)
            setTabBarDefaultBackground();
        else if (UIColorCVXUtils::isTransparent(*color))
            setTabBarTransparentBackground();
        else
            setTabBarBackgroundColor(color);
        return;
    }
    if (translucent)
        setTabBarTranslucent(true);
    else if (color && UIColorCVXUtils::isTransparent(*color))
        setTabBarTransparentBackground();
    else if (color)
        setTabBarBackgroundColor(color);
    else
        setTabBarDefaultBackground();
}

void BottomTabsAppearancePresenter::setTabBarBackgroundColor(const std::shared_ptr<UIColor>& color) {
    auto bar = tabBar();
    if (!bar)
        return;
    applyTabBarAppearance(appearanceWithColor(color));
    // The tint and translucency belong to the bar and not to the appearance, so they are set to
    // agree with the fill.
    bar->setBarTintColor(color);
    bar->setTranslucent(false);
    if (CVXIsPlatformVersion26OrLater())
        bar->setBackgroundColor(color);
}

// Either value repaints the background, so a colour set earlier is replaced: by the platform's
// default appearance for true, by the system background colour for false.
void BottomTabsAppearancePresenter::setTabBarTranslucent(bool translucent) {
    auto bar = tabBar();
    if (!bar)
        return;
    bar->setTranslucent(translucent);
    if (translucent)
        setTabBarTranslucentBackground();
    else
        setTabBarOpaqueBackground();
}

void BottomTabsAppearancePresenter::setTabBarDefaultBackground() {
    if (!CVXIsPlatformVersion26OrLater()) {
        setTabBarOpaqueBackground();
        return;
    }
    auto appearance = std::make_shared<UITabBarAppearance>();
    appearance->configureWithDefaultBackground();
    applyTabBarAppearance(appearance);
}

void BottomTabsAppearancePresenter::setTabBarTranslucentBackground() {
    auto appearance = std::make_shared<UITabBarAppearance>();
    appearance->configureWithDefaultBackground();
    applyTabBarAppearance(appearance);
    // The tint of an earlier colour would outlast the new appearance, since the bar holds it
    // separately.
    if (auto bar = tabBar())
        bar->setBarTintColor(nullptr);
}

void BottomTabsAppearancePresenter::setTabBarTransparentBackground() {
    auto appearance = std::make_shared<UITabBarAppearance>();
    appearance->configureWithTransparentBackground();
    appearance->setBackgroundEffect(nullptr);
    appearance->setBackgroundColor(UIColor::clearColor());
    applyTabBarAppearance(appearance);
    if (auto bar = tabBar())
        bar->setBarTintColor(UIColor::clearColor());
}

void BottomTabsAppearancePresenter::setTabBarOpaqueBackground() {
    applyTabBarAppearance(appearanceWithColor(nullptr));
    if (auto bar = tabBar()) {
        bar->setBarTintColor(UIColor::systemBackgroundColor());
        bar->setTranslucent(false);
    }
}

std::shared_ptr<UITabBarAppearance> BottomTabsAppearancePresenter::appearanceWithColor(
    const std::shared_ptr<UIColor>& color) {
    auto appearance = std::make_shared<UITabBarAppearance>();
    // From version 26 the bar floats: a colour fills it without the opaque slab under it.
    if (CVXIsPlatformVersion26OrLater())
        appearance->configureWithTransparentBackground();
    else
        appearance->configureWithOpaqueBackground();
    // Without the blur effect and the separator line, the fill is what shows.
    appearance->setBackgroundEffect(nullptr);
    appearance->setShadowColor(nullptr);
    auto fill = color ? color : UIColor::systemBackgroundColor();
    appearance->setBackgroundColor(fill);
    // The same fill again as a 1 by 1 image, which the bar stretches over its background.
    appearance->setBackgroundImage(UIImageUtils::imageWithSize(CGSizeMake(1, 1), fill));
    return appearance;
}

void BottomTabsAppearancePresenter::applyTabBarAppearance(
    const std::shared_ptr<UITabBarAppearance>& appearance) {
    auto bar = tabBar();
    if (!bar)
        return;
    bar->setStandardAppearance(appearance);
    // A copy, so that a later change to one state's appearance does not reach the other.
    bar->setScrollEdgeAppearance(appearance->copy());
}

void BottomTabsAppearancePresenter::applyTabBarBorder(const CVXBottomTabsOptions& options) {
    // With neither value given, the items keep the shadow images they have.
    if (!options.borderColor->hasValue() && !options.borderWidth->hasValue())
        return;
    auto tabs = tabBarController();
    if (!tabs)
        return;
    const CGFloat width = static_cast<float>(options.borderWidth->withDefault(0.1));
    auto line = UIImageUtils::imageWithSize(CGSizeMake(1, width),
                                            options.borderColor->withDefault(UIColor::blackColor()));
    for (const auto& child : tabs->childViewControllers()) {
        auto item = child->tabBarItem();
        // No appearance is created here: an item that lacks one is skipped, so the items have to
        // be built before the border is applied.
        if (auto standard = item->standardAppearance())
            standard->setShadowImage(line);
        if (auto scrollEdge = item->scrollEdgeAppearance())
            scrollEdge->setShadowImage(line);
    }
}
