#pragma once

#include <functional>
#include <memory>

#include "navigation/core/CVXBasePresenter.h"

class CVXCustomTitleView;
class CVXReactView;
class CVXStackController;
class InteractivePopGestureDelegate;
class TopBarPresenter;

// The presenter of a stack container: the options that belong to the stack rather than
// to one screen (swipe back, the bar's style, visibility, hiding on scroll, blur and
// clipping, test ids, the stack's background colour and root background image, and a
// script component drawn as the bar's background). The bar's look is left to the
// top-bar presenter it makes when bound.
//
// Readiness: renderComponents runs its block once the bar-background component is
// ready (or at once when there is none, or it does not wait for render), always later
// on the main queue. Nothing waits by blocking a thread: a background component that
// never becomes ready leaves the stack not ready and holds nothing but its own block.
//
// Main thread only.
class CVXStackPresenter : public CVXBasePresenter {
public:
    CVXStackPresenter(std::shared_ptr<CVXReactComponentRegistry> componentRegistry,
                      std::shared_ptr<CVXNavigationOptions> defaultOptions);
    ~CVXStackPresenter() override;

    std::shared_ptr<CVXStackController> stackController() const;
    const std::shared_ptr<TopBarPresenter>& topBarPresenter() const { return topBarPresenter_; }
    const std::shared_ptr<InteractivePopGestureDelegate>& interactivePopGestureDelegate() const {
        return interactivePopGestureDelegate_;
    }
    const std::shared_ptr<CVXCustomTitleView>& customTopBarBackground() const {
        return customTopBarBackground_;
    }
    const std::shared_ptr<CVXReactView>& topBarBackgroundReactView() const {
        return topBarBackgroundReactView_;
    }

    void bindViewController(const UIViewControllerPtr& viewController) override;
    void applyOptions(const std::shared_ptr<CVXNavigationOptions>& options) override;
    void mergeOptions(const std::shared_ptr<CVXNavigationOptions>& options,
                      const std::shared_ptr<CVXNavigationOptions>& resolvedOptions) override;
    void renderComponents(const std::shared_ptr<CVXNavigationOptions>& options,
                          std::function<void()> perform) override;
    // Puts the background component (when named) in the bar on every layout pass.
    void applyOptionsOnViewDidLayoutSubviews(const std::shared_ptr<CVXNavigationOptions>& options) override;

    // With the resolved options of the screen below the top, before a single pop.
    void applyOptionsBeforePopping(const std::shared_ptr<CVXNavigationOptions>& options);
    // From platform version 26: the pushed screen's bar background on its own navigation
    // item before the push starts.
    void applyTopBarBackgroundBeforeShowingViewController(const UIViewControllerPtr& vc);
    // NO when the top screen's own back-button options set popStackOnPress false.
    bool shouldPopItem(const std::shared_ptr<UINavigationItem>& item,
                       const std::shared_ptr<CVXNavigationOptions>& options);

    void componentWillAppear() override;
    void componentDidAppear() override;
    void componentDidDisappear() override;

    // A new holder of the background view at index 1 of the bar (the old one goes).
    void presentBackgroundComponent();
    // Names a component: the registry's view of it under the top screen, with `perform`
    // as its ready block (run at once instead, and not handed on, when the component does
    // not wait for render). Names none: the holder leaves the bar and `perform` runs.
    void setCustomNavigationComponentBackground(const std::shared_ptr<CVXNavigationOptions>& options,
                                                std::function<void()> perform);

private:
    std::shared_ptr<CVXReactComponentRegistry> componentRegistry_;
    std::shared_ptr<CVXCustomTitleView> customTopBarBackground_;
    std::shared_ptr<CVXReactView> topBarBackgroundReactView_;
    std::shared_ptr<TopBarPresenter> topBarPresenter_;
    std::shared_ptr<InteractivePopGestureDelegate> interactivePopGestureDelegate_;
};

using CVXStackPresenterPtr = std::shared_ptr<CVXStackPresenter>;
