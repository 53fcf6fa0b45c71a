#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "navigation/core/CVXContainerController.h"
#include "platform/uikit/UITabBarController.h"

class BottomTabPresenter;
class BottomTabsBaseAttacher;
class BottomTabsBasePresenter;
class CVXDotIndicatorPresenter;
class CVXTabBarTestIDSync;
class UIGestureRecognizer;
class UILongPressGestureRecognizer;

// The bottom-tabs container: a tab bar controller whose children (screens, stacks or
// other containers) are the tabs. Beyond the platform it
//  - keeps its own current and previous tab index, and selects by index or by a direct
//    child's component id (from options and merges);
//  - sends "CVX.BottomTabPressed" before a tap selects (and refuses the tap when the
//    tab's selectTabOnPress is false), "CVX.BottomTabSelected" after, and
//    "CVX.BottomTabLongPressed" for a long press on a tab;
//  - renders its tabs through its attacher, which also decides when it is ready;
//  - builds the tabs' items through the tab presenter, their dots through the dot
//    presenter, and copies their test ids onto the tab views;
//  - hides and shows its bar on request;
//  - from platform version 26, selects every tab once after its first appearance,
//    without events, so that the platform has built each tab.
//
// A tab index or id that no tab has is ignored with a log line. Main thread only.
class CVXBottomTabsController : public CVXContainerController<UITabBarController>,
                                public UITabBarControllerDelegate {
public:
    // The parts' presenter is a BottomTabsBasePresenter (the bar's look).
    static std::shared_ptr<CVXBottomTabsController> create(
        CVXLayoutParts parts, const std::vector<UIViewControllerPtr>& childViewControllers,
        std::shared_ptr<BottomTabPresenter> bottomTabPresenter,
        std::shared_ptr<CVXDotIndicatorPresenter> dotIndicatorPresenter,
        std::shared_ptr<BottomTabsBaseAttacher> bottomTabsAttacher);
    ~CVXBottomTabsController() override;

    const std::shared_ptr<BottomTabPresenter>& bottomTabPresenter() const { return bottomTabPresenter_; }
    const std::shared_ptr<CVXDotIndicatorPresenter>& dotIndicatorPresenter() const {
        return dotIndicatorPresenter_;
    }
    const std::shared_ptr<BottomTabsBaseAttacher>& attacher() const { return attacher_; }
    const std::shared_ptr<UILongPressGestureRecognizer>& longPressRecognizer() const {
        return longPressRecognizer_;
    }

    // ---- Selection ----------------------------------------------------------------------
    size_t currentTabIndex() const { return currentTabIndex_; }
    size_t previousTabIndex() const { return previousTabIndex_; }
    // The child at the current tab index; nil without children.
    UIViewControllerPtr selectedViewController() const override;
    void setSelectedViewController(const UIViewControllerPtr& vc) override;
    // While the container is being set up, the node's bottomTabs.currentTabIndex (when
    // given) replaces the index. The previous index does not change.
    void setSelectedIndex(size_t index) override;
    // The direct child with that component id (a stack tab by the stack's own id); the
    // last one when several have it.
    void setSelectedIndexByComponentID(const std::string& componentId);
    // The index of the direct child with that id; none when no child has it.
    std::optional<size_t> indexOfComponentID(const std::string& componentId) const;

    // What a merge into `target` asks of the bottom tabs at or above it that they cannot
    // do: a bottomTabs.currentTabIndex or currentTabId that names no tab (or no bottom
    // tabs to select in). None when it asks for no tab or the tab exists.
    static std::optional<std::string> missingTab(const CVXNavigationOptions& options,
                                                 const UIViewControllerPtr& target);

    // Reset the creator's search-role mark, build each tab's item, copy the test ids.
    void createTabBarItems(const std::vector<UIViewControllerPtr>& children);
    void syncTabBarItemTestIDs();

    // ---- Tab bar visibility -------------------------------------------------------------
    // An explicit change (a merge): remembered, so that the next appearance applies it
    // again even inside a stack.
    void setTabBarVisible(bool visible, bool animated);
    // The resolved visibility at each appearance: left alone while a screen inside a stack
    // shows and no explicit change is pending.
    void setTabBarVisible(bool visible);

    // ---- Tab bar events -----------------------------------------------------------------
    std::shared_ptr<UITabBarControllerDelegate> delegate() const override;
    bool tabBarControllerShouldSelectViewController(const std::shared_ptr<UITabBarController>& tbc,
                                                    const UIViewControllerPtr& vc) override;
    void tabBarControllerDidSelectViewController(const std::shared_ptr<UITabBarController>& tbc,
                                                 const UIViewControllerPtr& vc) override;
    void handleLongPressGesture(UIGestureRecognizer& recognizer);
    // The first item whose view contains the point (in the bar's coordinates).
    void handleTabBarLongPress(CGPoint location);

    // ---- Layout protocol ----------------------------------------------------------------
    // The attacher renders the tabs and makes the container ready.
    void render() override;
    // Reports of the tabs wait while the attacher is still rendering them.
    void readyForPresentation() override;
    // Called by the attacher once the tabs it waits for are ready.
    void attacherDidFinish();
    UIViewControllerPtr getCurrentChild() override;
    void mergeChildOptions(const CVXNavigationOptionsPtr& options, const UIViewControllerPtr& child) override;
    double getBottomTabsHeight() override;
    void setDefaultOptions(CVXNavigationOptionsPtr defaultOptions) override;

    // ---- Platform -----------------------------------------------------------------------
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

protected:
    friend struct CreateAccess;
    CVXBottomTabsController() = default;

private:
    void selectIndex(size_t index);
    void scheduleTabCycling();
    void cycleTabs();

    std::shared_ptr<BottomTabPresenter> bottomTabPresenter_;
    std::shared_ptr<CVXDotIndicatorPresenter> dotIndicatorPresenter_;
    std::shared_ptr<BottomTabsBaseAttacher> attacher_;
    std::shared_ptr<UILongPressGestureRecognizer> longPressRecognizer_;
    std::shared_ptr<CVXTabBarTestIDSync> testIDSync_;
    size_t currentTabIndex_ = 0;
    size_t previousTabIndex_ = 0;
    bool didFinishSetup_ = false;
    bool tabBarNeedsRestore_ = false;
    bool initialSelectionFixApplied_ = false;
    bool suppressTabSelectionEvents_ = false;
    bool attaching_ = false;
};
