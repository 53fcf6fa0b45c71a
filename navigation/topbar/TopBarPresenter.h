#pragma once

#include <memory>
#include <string>

#include "navigation/core/CVXBasePresenter.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UINavigationItem.h"

class CVXBackButtonOptions;
class CVXLargeTitleOptions;
class CVXTitleOptions;
class CVXTopBarOptions;
class UIImage;
class UINavigationController;

// The presenter of one stack's top bar: keeps the bar's background state (colour and
// translucency, and the same pair for the scroll-edge look), applies the changes of an
// option merge, builds the back button on the screen below the top, and gives the back
// button its test id once a screen has appeared. The looks themselves (background,
// border, title attributes, back indicator) are the subclass's: the stack presenter
// always makes a TopBarAppearancePresenter. Bound to the stack's navigation controller.
//
// Options come as the top-bar part of the options, completed with the defaults.
// Main thread only.
class TopBarPresenter : public CVXBasePresenter {
public:
    // Binds to the navigation controller; no default options, no component registry.
    void initWithNavigationController(const std::shared_ptr<UINavigationController>& navigationController);

    using CVXBasePresenter::applyOptions;
    using CVXBasePresenter::mergeOptions;

    virtual void applyOptions(const std::shared_ptr<CVXTopBarOptions>& options) {}
    // Applies what the new options `options` change, reading the results from `resolved`.
    virtual void mergeOptions(const std::shared_ptr<CVXTopBarOptions>& options,
                              const std::shared_ptr<CVXTopBarOptions>& resolved);
    virtual void applyOptionsBeforePopping(const std::shared_ptr<CVXTopBarOptions>& options) {}
    virtual void applyBackgroundForTransitionToViewController(
        const UIViewControllerPtr& vc, const std::shared_ptr<CVXTopBarOptions>& options) {}
    // The top screen's back-button test id goes to the bar's back button.
    void componentDidAppear() override;

    // ---- State --------------------------------------------------------------------------
    virtual void setBackgroundColor(UIColorPtr color);
    void setScrollEdgeAppearanceColor(UIColorPtr color) { scrollEdgeAppearanceColor_ = std::move(color); }
    virtual void setTranslucent(bool translucent) { translucent_ = translucent; }
    void setScrollEdgeTranslucent(bool translucent) { scrollEdgeTranslucent_ = translucent; }
    const UIColorPtr& backgroundColor() const { return backgroundColor_; }
    const UIColorPtr& scrollEdgeAppearanceColor() const { return scrollEdgeAppearanceColor_; }
    bool translucent() const { return translucent_; }
    bool scrollEdgeTranslucent() const { return scrollEdgeTranslucent_; }
    // The background colour is fully transparent (NO without one).
    bool transparent() const;
    bool scrollEdgeTransparent() const;
    std::shared_ptr<UINavigationController> navigationController() const;

    // ---- Looks (the subclass draws them) ---------------------------------------------
    virtual void updateBackgroundAppearance() {}
    virtual void showBorder(bool show) {}
    virtual void setTitleAttributes(const std::shared_ptr<const CVXTitleOptions>& options) {}
    virtual void setLargeTitleAttributes(const std::shared_ptr<const CVXLargeTitleOptions>& options) {}
    virtual void setBackIndicatorImage(const std::shared_ptr<UIImage>& image, const UIColorPtr& color) {}

    // ---- Back button ------------------------------------------------------------------
    // Builds the back button from the options on the navigation item of the screen below
    // the top; options that change nothing of its look leave the platform's button alone.
    void setBackButtonOptions(const std::shared_ptr<const CVXBackButtonOptions>& options);
    // The controller below the top; the top itself on a stack of one.
    UIViewControllerPtr previousViewControllerInStack() const;
    static UINavigationItemBackButtonDisplayMode getBackButtonDisplayMode(const std::string& displayMode);

private:
    bool translucent_ = false;
    bool scrollEdgeTranslucent_ = false;
    UIColorPtr backgroundColor_;
    UIColorPtr scrollEdgeAppearanceColor_;
};

using TopBarPresenterPtr = std::shared_ptr<TopBarPresenter>;
