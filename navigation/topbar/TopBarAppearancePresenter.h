#pragma once

#include <memory>

#include "navigation/topbar/TopBarPresenter.h"
#include "platform/uikit/UIBarAppearance.h"

// The top-bar presenter that styles the bar through the bar appearances of the top
// screen's navigation item (standard and scroll-edge): background (transparent, colour,
// translucent or opaque, by a different rule from platform version 26), border, title
// and large-title attributes, back indicator. From version 26 it also copies the item's
// appearances onto the bar itself and dresses an incoming screen's item before a push.
// Main thread only.
class TopBarAppearancePresenter : public TopBarPresenter {
public:
    using TopBarPresenter::applyOptions;
    using TopBarPresenter::mergeOptions;

    void applyOptions(const std::shared_ptr<CVXTopBarOptions>& options) override;
    void mergeOptions(const std::shared_ptr<CVXTopBarOptions>& options,
                      const std::shared_ptr<CVXTopBarOptions>& resolved) override;
    void applyBackgroundForTransitionToViewController(
        const UIViewControllerPtr& vc, const std::shared_ptr<CVXTopBarOptions>& options) override;
    // Gives the item both appearances when missing and the background the options
    // describe, then (from version 26) copies them onto the bar.
    void applyBackgroundToNavigationItem(const std::shared_ptr<UINavigationItem>& item,
                                         const std::shared_ptr<CVXTopBarOptions>& options);
    // The background rule, first match wins: transparent; a colour; translucent; opaque.
    static void applyBackgroundToAppearance(const std::shared_ptr<UIBarAppearance>& appearance,
                                            const UIColorPtr& color, bool transparent, bool translucent);
    void syncNavigationBarAppearanceFromNavigationItem(const std::shared_ptr<UINavigationItem>& item);

    void setTranslucent(bool translucent) override;
    void updateBackgroundAppearance() override;
    void updateScrollEdgeAppearance();

    // ---- Border ---------------------------------------------------------------------
    void showBorder(bool show) override;
    void showScrollEdgeBorder(bool show);
    void setBorderColor(UIColorPtr color);
    // Takes effect at the next updateScrollEdgeBorder.
    void setScrollEdgeBorderColor(UIColorPtr color) { scrollEdgeBorderColor_ = std::move(color); }
    bool isBorderShown() const { return showBorder_; }
    bool isScrollEdgeBorderShown() const { return showScrollEdgeBorder_; }
    // The platform's hairline colour when none was set.
    UIColorPtr borderColor() const;
    UIColorPtr scrollEdgeBorderColor() const;
    void updateBorder();
    void updateScrollEdgeBorder();

    // ---- Titles and back indicator ---------------------------------------------------
    void setBackIndicatorImage(const std::shared_ptr<UIImage>& image, const UIColorPtr& color) override;
    // Centred, tail-truncated title attributes built over the appearance's own.
    void setTitleAttributes(const std::shared_ptr<const CVXTitleOptions>& options) override;
    void setScrollEdgeTitleAttributes(const std::shared_ptr<const CVXTitleOptions>& options);
    // Not centred; on both appearances.
    void setLargeTitleAttributes(const std::shared_ptr<const CVXLargeTitleOptions>& options) override;

    // The top screen's navigation-item appearances (nil when missing).
    std::shared_ptr<UINavigationBarAppearance> getAppearance();
    std::shared_ptr<UINavigationBarAppearance> getScrollEdgeAppearance();

private:
    bool showBorder_ = false;
    bool showScrollEdgeBorder_ = false;
    UIColorPtr borderColor_;
    UIColorPtr scrollEdgeBorderColor_;
};

// Makes the one top-bar presenter of a stack.
class TopBarPresenterCreator {
public:
    // Always the appearance-based presenter, bound to the stack.
    static std::shared_ptr<TopBarPresenter> createWithBoundedNavigationController(
        const std::shared_ptr<UINavigationController>& navigationController);
};
