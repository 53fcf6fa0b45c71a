#pragma once

#include "navigation/tabs/BottomTabsBasePresenter.h"

class UITabBarAppearance;

// Draws the tab bar's background and the border over the tabs with the platform's tab
// bar appearances (standard, and a copy as scroll-edge). From platform version 26 the
// bar's background is the platform's default unless a colour is given, and translucency
// is not an option; before it, translucent wins over a colour, and with neither the bar
// is opaque in the system background colour. A colour with alpha 0 gives a transparent
// bar on every version. The border is a line drawn as the shadow image of every tab
// item's appearances; the bar's own shadow image is left alone.
class BottomTabsAppearancePresenter : public BottomTabsBasePresenter {
public:
    using BottomTabsBasePresenter::BottomTabsBasePresenter;

    void applyBackgroundColor(const std::shared_ptr<UIColor>& color, bool translucent) override;
    void setTabBarBackgroundColor(const std::shared_ptr<UIColor>& color) override;
    void setTabBarTranslucent(bool translucent) override;
    void applyTabBarBorder(const CVXBottomTabsOptions& options) override;

    void setTabBarDefaultBackground();
    void setTabBarTranslucentBackground();
    void setTabBarTransparentBackground();
    void setTabBarOpaqueBackground();
    // Nil colour: the system background colour.
    std::shared_ptr<UITabBarAppearance> appearanceWithColor(const std::shared_ptr<UIColor>& color);
    void applyTabBarAppearance(const std::shared_ptr<UITabBarAppearance>& appearance);
};
