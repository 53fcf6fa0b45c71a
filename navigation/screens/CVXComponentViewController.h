#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "navigation/core/CVXLayoutProtocol.h"
#include "navigation/screens/CVXPreviewActions.h"
#include "platform/foundation/CreateShared.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/uikit/UISearchController.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIViewControllerPreviewing.h"

class CVXComponentViewCreator;
class CVXEventEmitter;
class CVXLayoutInfo;

// The leaf screen of a layout: hosts one script component (a hosted view of kind
// Component) that fills its view between the bars, unless the screen draws behind them;
// forwards its life cycle to the hosted view, its presenter and the containers above;
// turns search-bar changes and preview actions into navigation events; and answers the
// platform's status-bar, orientation, bottom-bar and home-indicator questions from its
// presenter.
//
// Appearing: will-appear goes to the hosted view, then the presenters (the screen's, then
// each container's up to the root), then the screen's presenter applies the resolved
// options, then every container above re-applies its own. Did-appear and did-disappear
// go to the hosted view, then the presenters up the chain.
class CVXComponentViewController : public UIViewController,
                                   public CVXLayoutProtocol,
                                   public UISearchResultsUpdating,
                                   public UISearchBarDelegate,
                                   public UIViewControllerPreviewingDelegate {
public:
    static std::shared_ptr<CVXComponentViewController> create(
        std::shared_ptr<CVXLayoutInfo> layoutInfo, std::shared_ptr<CVXComponentViewCreator> creator,
        std::shared_ptr<CVXEventEmitter> eventEmitter, std::shared_ptr<CVXBasePresenter> presenter,
        CVXNavigationOptionsPtr options, CVXNavigationOptionsPtr defaultOptions);

    // ---- Layout protocol --------------------------------------------------------------
    // Ready at once unless waiting for render; then the hosted view (ready again at once
    // when it exists already).
    void render() override;
    // The own options completed with each ancestor's own options, nearest first (no
    // defaults).
    CVXNavigationOptionsPtr resolveOptionsAfresh() override;
    // A screen has no navigation children.
    UIViewControllerPtr getCurrentChild() override { return nullptr; }
    void destroyReactView() override;
    // Sends "CVX.ScreenPopped".
    void screenPopped() override;

    // ---- Hosted view --------------------------------------------------------------------
    void loadView() override;
    // Makes the screen's view and the hosted view on first use; when the hosted view
    // reports its content, the presenter renders the bar components, then the screen is
    // ready for presentation. With a hosted view already there, ready at once.
    virtual void renderReactViewIfNeeded();
    // Frames the hosted view: from below the top bar's safe-area inset (or from the top
    // edge when drawing behind the bar) to above the tab bar's (or to the bottom edge).
    void updateReactViewFrame();
    bool drawBehindTopBar() const { return drawBehindTopBar_; }
    void setDrawBehindTopBar(bool drawBehind);
    bool drawBehindBottomTabs() const { return drawBehindBottomTabs_; }
    void setDrawBehindBottomTabs(bool drawBehind);
    // YES outside a navigation controller, under a hidden bar, or when asked to.
    bool shouldDrawBehindTopBar() const;
    // YES outside a tab bar controller, under a hidden tab bar, or when asked to.
    bool shouldDrawBehindBottomTabs() const;
    // The hosted view passes touches through when NO.
    void setInterceptTouchOutside(bool intercept);

    // ---- Search bar ---------------------------------------------------------------------
    // "CVX.SearchBarUpdated" with the text and whether the bar has focus.
    void updateSearchResultsForSearchController(
        const std::shared_ptr<UISearchController>& searchController) override;
    // "CVX.SearchBarCancelPressed".
    void searchBarCancelButtonClicked(const std::shared_ptr<UISearchBar>& searchBar) override;

    // ---- Peek preview -------------------------------------------------------------------
    const UIViewControllerPtr& previewController() const { return previewController_; }
    void setPreviewController(UIViewControllerPtr controller) { previewController_ = std::move(controller); }
    using PreviewCallback = std::function<void(const UIViewControllerPtr&)>;
    const PreviewCallback& previewCallback() const { return previewCallback_; }
    void setPreviewCallback(PreviewCallback callback) { previewCallback_ = std::move(callback); }
    // The controller to show as the peek preview (nil when none).
    UIViewControllerPtr previewingContextViewControllerForLocation(
        UIViewControllerPreviewing& previewingContext, CGPoint location) override;
    // Runs the preview callback, when set, with this screen.
    void previewingContextCommitViewController(UIViewControllerPreviewing& previewingContext,
                                               const UIViewControllerPtr& viewController) override;
    // The preview options' actions: an action with sub-actions becomes a group of them
    // (one level deep); choosing an action sends "CVX.NavigationButtonPressed" with its id.
    std::vector<std::shared_ptr<CVXPreviewActionItem>> previewActionItems();
    std::shared_ptr<CVXPreviewAction> convertAction(const ScriptValue& action);
    void onActionPress(const std::string& actionId);

    // ---- Platform questions (from the presenter) ---------------------------------------
    UIStatusBarStyle preferredStatusBarStyle() const override;
    bool prefersStatusBarHidden() const override;
    UIInterfaceOrientationMask supportedInterfaceOrientations() const override;
    bool hidesBottomBarWhenPushed() const override;
    bool prefersHomeIndicatorAutoHidden() const override;

    // ---- Life cycle ---------------------------------------------------------------------
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewSafeAreaInsetsDidChange() override;

    std::string dumpIdentifier() const override;

protected:
    friend struct CreateAccess;
    CVXComponentViewController() = default;
    // The common part of the initialisers.
    void initWithLayoutInfo(std::shared_ptr<CVXLayoutInfo> layoutInfo,
                            std::shared_ptr<CVXComponentViewCreator> creator,
                            std::shared_ptr<CVXEventEmitter> eventEmitter,
                            std::shared_ptr<CVXBasePresenter> presenter, CVXNavigationOptionsPtr options,
                            CVXNavigationOptionsPtr defaultOptions);

private:
    UIViewControllerPtr previewController_;
    PreviewCallback previewCallback_;
    bool drawBehindTopBar_ = false;
    bool drawBehindBottomTabs_ = false;
};
