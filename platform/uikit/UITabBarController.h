#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/NSRange.h"
#include "platform/uikit/UITabBar.h"
#include "platform/uikit/UIViewController.h"

class UITabBarController;

// Decides about and hears the user's taps on tabs.
class UITabBarControllerDelegate {
public:
    virtual ~UITabBarControllerDelegate() = default;
    // NO keeps the tapped tab unselected.
    virtual bool tabBarControllerShouldSelectViewController(const std::shared_ptr<UITabBarController>& tbc,
                                                            const UIViewControllerPtr& vc) {
        return true;
    }
    virtual void tabBarControllerDidSelectViewController(const std::shared_ptr<UITabBarController>& tbc,
                                                         const UIViewControllerPtr& vc) {}
};

// Tabs: one child controller shown at a time above a tab bar that holds the children's
// tab bar items. Switching tabs is immediate: the old tab disappears and the new one
// appears in the same turn (viewWillDisappear, viewWillAppear, viewDidDisappear,
// viewDidAppear).
//
// selectedIndex, setSelectedIndex, selectedViewController and setSelectedViewController
// are separate virtual entry points: the platform's own setters do not call each other,
// so a subclass can override each one on its own. A tap goes through the delegate's
// should-select, then setSelectedViewController, then the delegate's did-select.
class UITabBarController : public UIViewController, public UITabBarDelegate {
public:
    ~UITabBarController() override;
    static std::shared_ptr<UITabBarController> create() {
        auto tbc = createShared<UITabBarController>();
        return tbc;
    }

    std::vector<UIViewControllerPtr> viewControllers() const { return tabs_; }
    // The first tab is selected when nothing (or a tab no longer present) was.
    virtual void setViewControllers(const std::vector<UIViewControllerPtr>& viewControllers, bool animated);
    void setViewControllers(const std::vector<UIViewControllerPtr>& viewControllers) {
        setViewControllers(viewControllers, false);
    }

    // NSNotFound when there are no tabs.
    virtual size_t selectedIndex() const;
    // An index past the tabs changes nothing.
    virtual void setSelectedIndex(size_t index);
    virtual UIViewControllerPtr selectedViewController() const;
    // A controller that is not one of the tabs changes nothing.
    virtual void setSelectedViewController(const UIViewControllerPtr& vc);

    // Answers the controller itself when a subclass says so (see the override rules above).
    virtual std::shared_ptr<UITabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    // Held weakly.
    void setDelegate(const std::shared_ptr<UITabBarControllerDelegate>& delegate) { delegate_ = delegate; }

    std::shared_ptr<UITabBar> tabBar();

    // The user taps the tab at `index`: should-select, select, did-select. Tapping the
    // selected tab of a navigation controller pops it to its root. Answers whether the
    // tab is selected afterwards.
    bool simulateTapOnTab(size_t index);

    // ---- Overrides -----------------------------------------------------------------
    void loadView() override;
    bool shouldAutomaticallyForwardAppearanceMethods() const override { return false; }
    std::vector<UIViewControllerPtr> childViewControllersForAppearanceForwarding() const override;
    const std::vector<UIViewControllerPtr>& childViewControllers() const override { return tabs_; }
    UIViewControllerPtr childViewControllerForStatusBarStyle() const override {
        return selectedViewController();
    }
    UIViewControllerPtr childViewControllerForStatusBarHidden() const override {
        return selectedViewController();
    }
    UIInterfaceOrientationMask supportedInterfaceOrientations() const override;
    void childTabBarItemDidChange(const UIViewControllerPtr& child) override;

    // Tab bar delegate: a tap on an item of the bar.
    void tabBarDidSelectItem(const std::shared_ptr<UITabBar>& bar,
                             const std::shared_ptr<UITabBarItem>& item) override;

    // Platform side: a navigation transition inside the tabs ended (hidesBottomBarWhenPushed).
    void updateTabBarForPushedControllers();

protected:
    friend struct CreateAccess;
    UITabBarController();
    void layoutContainer() override;
    void appearanceTransitionWillForward(bool begin) override {
        if (begin)
            layoutSelectedView();
    }
    // The platform's selection step: shows the tab at `index` (appearance calls when on
    // screen). Both setters end here; neither calls the other.
    void selectTab(size_t index);

private:
    void refreshItems();
    void layoutSelectedView();

    std::vector<UIViewControllerPtr> tabs_;
    size_t selected_ = NSNotFound;
    std::weak_ptr<UITabBarControllerDelegate> delegate_;
    std::shared_ptr<UITabBar> tabBar_;
    bool tabBarHiddenByPush_ = false;
};
