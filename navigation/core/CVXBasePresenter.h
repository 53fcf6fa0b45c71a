#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/uikit/UIViewController.h"

class CVXNavigationOptions;
class CVXReactComponentRegistry;
class CVXStatusBarOptions;
class UINavigationItem;

// Base of every presenter: the object that turns a controller's options into platform
// state at fixed points of the controller's life, and answers the platform's status-bar,
// orientation, bottom-bar and home-indicator questions from them. The controller holds
// its presenter; the presenter holds its controller weakly.
//
// The engine calls it in this order: bindViewController and applyOptionsOnInit from the
// controller's initialiser; renderComponents when the controller's current child is
// ready; componentWillAppear, then applyOptions up the chain of containers, before a
// screen appears; applyOptionsOnViewDidLayoutSubviews on layout; componentDidAppear and
// componentDidDisappear; mergeOptions on every merge at or below the controller.
//
// Main thread only.
class CVXBasePresenter : public NSObject {
public:
    explicit CVXBasePresenter(std::shared_ptr<CVXNavigationOptions> defaultOptions = nullptr);
    CVXBasePresenter(std::shared_ptr<CVXReactComponentRegistry> componentRegistry,
                     std::shared_ptr<CVXNavigationOptions> defaultOptions);

    // Binds to the controller: takes its component id and its home-indicator wish.
    virtual void bindViewController(const UIViewControllerPtr& viewController);
    UIViewControllerPtr boundViewController() const { return boundViewController_.lock(); }
    const std::string& boundComponentId() const { return boundComponentId_; }

    const std::shared_ptr<CVXNavigationOptions>& defaultOptions() const { return defaultOptions_; }
    virtual void setDefaultOptions(std::shared_ptr<CVXNavigationOptions> defaultOptions);
    const std::shared_ptr<CVXReactComponentRegistry>& componentRegistry() const { return componentRegistry_; }

    // Options that apply once: modal swipe-to-dismiss and the main window's colour.
    virtual void applyOptionsOnInit(const std::shared_ptr<CVXNavigationOptions>& options);
    // Options that apply at every appearance: the safe-area insets of the outermost
    // controller.
    virtual void applyOptions(const std::shared_ptr<CVXNavigationOptions>& options);
    virtual void applyOptionsOnViewDidLayoutSubviews(const std::shared_ptr<CVXNavigationOptions>& options) {}
    virtual void viewDidLayoutSubviews() {}
    // Applies what `options` changes; `resolvedOptions` is the controller's resolved tree
    // after the merge.
    virtual void mergeOptions(const std::shared_ptr<CVXNavigationOptions>& options,
                              const std::shared_ptr<CVXNavigationOptions>& resolvedOptions);
    // Renders the bar components, then runs `perform`; the base has none and runs it at once.
    virtual void renderComponents(const std::shared_ptr<CVXNavigationOptions>& options,
                                  std::function<void()> perform);
    virtual void componentWillAppear() {}
    virtual void componentDidAppear() {}
    virtual void componentDidDisappear() {}

    // ---- Questions of the platform --------------------------------------------------
    // The bound controller's own status-bar options with those of its current child's
    // presenter merged over them (recursively, so the current screen wins), completed
    // with the defaults.
    std::shared_ptr<CVXStatusBarOptions> resolveStatusBarOptions();
    UIStatusBarStyle getStatusBarStyle();
    // YES when the status bar is hidden.
    bool getStatusBarVisibility();
    UIInterfaceOrientationMask getOrientation();
    bool hidesBottomBarWhenPushed();
    bool prefersHomeIndicatorAutoHidden() const { return prefersHomeIndicatorAutoHidden_; }
    std::shared_ptr<UINavigationItem> currentNavigationItem();

protected:
    // Options completed with the default options (the options themselves without defaults).
    std::shared_ptr<CVXNavigationOptions> withDefault(
        const std::shared_ptr<CVXNavigationOptions>& options) const;

private:
    UIEdgeInsets mergedInsets(const std::shared_ptr<CVXNavigationOptions>& options,
                              const std::shared_ptr<CVXNavigationOptions>& resolvedOptions) const;

    std::weak_ptr<UIViewController> boundViewController_;
    std::string boundComponentId_;
    std::shared_ptr<CVXNavigationOptions> defaultOptions_;
    std::shared_ptr<CVXReactComponentRegistry> componentRegistry_;
    bool prefersHomeIndicatorAutoHidden_ = false;
};

using CVXBasePresenterPtr = std::shared_ptr<CVXBasePresenter>;
