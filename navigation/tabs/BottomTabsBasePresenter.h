#pragma once

#include <memory>

#include "navigation/core/CVXBasePresenter.h"

class CVXBottomTabsController;
class CVXBottomTabsOptions;
class CVXShadowOptions;
class UIColor;
class UITabBar;

// The presenter of a bottom-tabs container: the tab bar as a whole. Which tab is
// selected (by index, then by a child's component id; one-shot on merges), the bar's
// visibility, test id, style, clipping (the shadow line), shadow, the title display mode
// and the container view's background colour. How the background and the border are
// drawn is left to the subclass. Main thread only.
class BottomTabsBasePresenter : public CVXBasePresenter {
public:
    using CVXBasePresenter::CVXBasePresenter;

    std::shared_ptr<CVXBottomTabsController> tabBarController() const;
    std::shared_ptr<UITabBar> tabBar() const;

    // The initial selection.
    void applyOptionsOnInit(const std::shared_ptr<CVXNavigationOptions>& options) override;
    // "alwaysHide" drops the items' titles and centres the icons: once, after the
    // container has built its items (which would bring the titles back).
    void applyTitleDisplayMode(const std::shared_ptr<CVXNavigationOptions>& options);
    // Every appearance of a screen inside the container; the base's insets are not applied.
    void applyOptions(const std::shared_ptr<CVXNavigationOptions>& options) override;
    void mergeOptions(const std::shared_ptr<CVXNavigationOptions>& options,
                      const std::shared_ptr<CVXNavigationOptions>& resolvedOptions) override;

    // The layer's shadow: each value given replaces the layer's own.
    void applyTabBarShadow(const CVXShadowOptions& shadow);

protected:
    virtual void applyBackgroundColor(const std::shared_ptr<UIColor>& color, bool translucent) = 0;
    virtual void setTabBarBackgroundColor(const std::shared_ptr<UIColor>& color) = 0;
    virtual void setTabBarTranslucent(bool translucent) = 0;
    virtual void applyTabBarBorder(const CVXBottomTabsOptions& options) = 0;
};
