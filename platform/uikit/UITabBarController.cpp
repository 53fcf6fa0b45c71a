/*
 * Runs a tab interface: it keeps the child controllers and the selected index, shows the selected
 * child's view beneath the bar, and mirrors the children's items into the bar. Programmatic
 * selection ends in selectTab, which swaps views and sends the appearance calls; a tap first asks
 * the delegate, then goes through the virtual setSelectedViewController. The bar is created on
 * first use, so the code that pushes items or selection to it does nothing until then. Layout
 * splits the height between child and bar, or lets the child run under the bar and reports the
 * overlap as safe area insets.
 */
#include "platform/uikit/UITabBarController.h"

#include <algorithm>

#include "platform/foundation/NSThread.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UITabBarItem.h"

UITabBarController::UITabBarController() = default;

UITabBarController::~UITabBarController() = default;

// The bar is built on first request, at the bottom of the default view frame. tabBar_ is assigned
// before refreshItems runs because refreshItems returns early without a bar; this call delivers
// tabs that were set earlier.
std::shared_ptr<UITabBar> UITabBarController::tabBar() {
    if (!tabBar_) {
        auto frame = defaultViewFrame();
        tabBar_ = UITabBar::create(CGRectMake(0, frame.size.height - UITabBarContentHeight, frame.size.width,
                                              UITabBarContentHeight));
        tabBar_->setDelegate(std::static_pointer_cast<UITabBarDelegate>(self<UITabBarController>()));
        refreshItems();
    }
    return tabBar_;
}

void UITabBarController::loadView() {
    auto view = UIView::create(defaultViewFrame());
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // The view has to be installed before layoutSelectedView, which reads it through viewIfLoaded
    // and does nothing when there is none.
    setView(view);
    view->addSubview(tabBar());
    layoutSelectedView();
}

// ---- Children and selection ----------------------------------------------------------

void UITabBarController::setViewControllers(const std::vector<UIViewControllerPtr>& viewControllers,
                                            bool animated) {
    NSAssertMainThread();
    auto self = this->self<UITabBarController>();
    auto previous = selected_ < tabs_.size() ? tabs_[selected_] : nullptr;
    for (auto& old : tabs_) {
        if (std::find(viewControllers.begin(), viewControllers.end(), old) != viewControllers.end())
            continue;
        old->willMoveToParentViewController(nullptr);
        // Only the tab on show gets disappearance calls, and it gets them while its view is still
        // in the hierarchy.
        if (old == previous && old->isVisible()) {
            old->beginAppearanceTransition(false, false);
            old->endAppearanceTransition();
        }
        if (auto view = old->viewIfLoaded(); view && isViewLoaded() && view->superview() == this->view()) {
            view->removeFromSuperview();
        }
        old->removeFromParentViewController();
    }
    std::vector<UIViewControllerPtr> added;
    for (auto& vc : viewControllers) {
        if (std::find(tabs_.begin(), tabs_.end(), vc) != tabs_.end())
            continue;
        addChildViewController(vc);
        added.push_back(vc);
    }
    tabs_ = viewControllers;
    noteDescendantsChanged();
    // Sent after tabs_ is replaced, so a child that asks for its siblings or the selection in this
    // callback sees the new list.
    for (auto& vc : added) vc->didMoveToParentViewController(self);

    auto it = std::find(tabs_.begin(), tabs_.end(), previous);
    if (tabs_.empty()) {
        selected_ = NSNotFound;
    } else if (previous && it != tabs_.end()) {
        selected_ = static_cast<size_t>(it - tabs_.begin());
    } else {
        // Clearing the index first makes selectTab see no outgoing controller, so the removed tab,
        // already told that it disappeared, is not told again.
        selected_ = NSNotFound;
        selectTab(0);
    }
    refreshItems();
}

size_t UITabBarController::selectedIndex() const {
    return selected_;
}

void UITabBarController::setSelectedIndex(size_t index) {
    NSAssertMainThread();
    selectTab(index);
}

UIViewControllerPtr UITabBarController::selectedViewController() const {
    return selected_ < tabs_.size() ? tabs_[selected_] : nullptr;
}

void UITabBarController::setSelectedViewController(const UIViewControllerPtr& vc) {
    NSAssertMainThread();
    auto it = std::find(tabs_.begin(), tabs_.end(), vc);
    if (it == tabs_.end())
        return;
    selectTab(static_cast<size_t>(it - tabs_.begin()));
}

// Switches tabs at once, in the order old will disappear, new will appear, views swapped, old did
// disappear, new did appear. An index out of range is ignored.
void UITabBarController::selectTab(size_t index) {
    if (index >= tabs_.size())
        return;
    // Holds the controller alive for the rest of the switch, since the callbacks below may drop
    // other references to it.
    auto keepAlive = self<UITabBarController>();
    auto oldVC = selected_ < tabs_.size() ? tabs_[selected_] : nullptr;
    auto newVC = tabs_[index];
    selected_ = index;
    noteDescendantsChanged();
    // Done before the same-tab return, so reselecting the current tab still puts the bar's
    // highlight back in step.
    if (tabBar_)
        tabBar_->setSelectedItem(newVC->tabBarItem());
    if (oldVC == newVC)
        return;
    // A push or pop still running in the outgoing stack is finished before that stack starts to
    // disappear.
    if (auto nc = std::dynamic_pointer_cast<UINavigationController>(oldVC))
        nc->finishRunningTransition();
    bool onScreen = isViewLoaded() && isVisible();
    if (onScreen && oldVC)
        oldVC->beginAppearanceTransition(false, false);
    if (onScreen)
        newVC->beginAppearanceTransition(true, false);
    if (oldVC) {
        if (auto view = oldVC->viewIfLoaded(); view && isViewLoaded() && view->superview() == this->view()) {
            view->removeFromSuperview();
        }
    }
    layoutSelectedView();
    if (onScreen && oldVC)
        oldVC->endAppearanceTransition();
    if (onScreen && appearState() == UIViewControllerAppearState::Appeared)
        newVC->endAppearanceTransition();
    updateTabBarForPushedControllers();
}

bool UITabBarController::simulateTapOnTab(size_t index) {
    NSAssertMainThread();
    if (index >= tabs_.size())
        return false;
    auto self = this->self<UITabBarController>();
    auto vc = tabs_[index];
    auto delegate = this->delegate();
    if (delegate && !delegate->tabBarControllerShouldSelectViewController(self, vc))
        return false;
    // Compares with tabs_ directly instead of selectedViewController(), so a subclass override of
    // that getter does not affect the choice.
    if (vc == (selected_ < tabs_.size() ? tabs_[selected_] : nullptr)) {
        // Tapping the tab on show takes its stack back to the root.
        if (auto nc = std::dynamic_pointer_cast<UINavigationController>(vc))
            nc->popToRootViewControllerAnimated(true);
    } else {
        setSelectedViewController(vc);
    }
    if (delegate)
        delegate->tabBarControllerDidSelectViewController(self, vc);
    // Reads the index again because an overridden setter or the delegate may have left a different
    // tab selected.
    return selected_ == index;
}

void UITabBarController::tabBarDidSelectItem(const std::shared_ptr<UITabBar>&,
                                             const std::shared_ptr<UITabBarItem>& item) {
    // Items are matched by identity and the first match wins; an item that belongs to no tab is
    // ignored.
    for (size_t i = 0; i < tabs_.size(); ++i) {
        if (tabs_[i]->tabBarItem() == item) {
            simulateTapOnTab(i);
            return;
        }
    }
}

void UITabBarController::childTabBarItemDidChange(const UIViewControllerPtr&) {
    refreshItems();
}

void UITabBarController::refreshItems() {
    if (!tabBar_)
        return;
    std::vector<std::shared_ptr<UITabBarItem>> items;
    for (auto& vc : tabs_) items.push_back(vc->tabBarItem());
    tabBar_->setItems(std::move(items));
    if (auto selected = selectedViewController())
        tabBar_->setSelectedItem(selected->tabBarItem());
}

// ---- Appearance and layout -----------------------------------------------------------

std::vector<UIViewControllerPtr> UITabBarController::childViewControllersForAppearanceForwarding() const {
    if (selected_ < tabs_.size())
        return {tabs_[selected_]};
    return {};
}

// Hides the bar while any controller on the selected navigation stack asks for it, not just the
// top one. tabBarHiddenByPush_ records that the hiding was done here, so a bar hidden by other
// code is not shown again when the stack no longer asks.
void UITabBarController::updateTabBarForPushedControllers() {
    if (!tabBar_)
        return;
    bool hide = false;
    if (auto nc = std::dynamic_pointer_cast<UINavigationController>(selectedViewController())) {
        for (auto& vc : nc->viewControllers()) hide = hide || vc->hidesBottomBarWhenPushed();
    }
    if (hide && !tabBar_->isHidden()) {
        tabBar_->setHidden(true);
        tabBarHiddenByPush_ = true;
    } else if (!hide && tabBarHiddenByPush_) {
        tabBar_->setHidden(false);
        tabBarHiddenByPush_ = false;
    }
    if (auto view = viewIfLoaded())
        view->setNeedsLayout();
}

void UITabBarController::layoutSelectedView() {
    auto view = viewIfLoaded();
    if (!view || selected_ >= tabs_.size())
        return;
    auto vc = tabs_[selected_];
    auto childView = vc->view();
    CGRect b = view->bounds();
    bool barShown = tabBar_ && !tabBar_->isHidden();
    CGFloat barHeight = barShown ? tabBar_->frame().size.height : 0;
    // The child runs under the bar when it extends its bottom edge and the bar is translucent, or
    // when it accepts opaque bars as well.
    bool underlaps = (vc->edgesForExtendedLayout() & UIRectEdgeBottom) &&
                     (tabBar_->isTranslucent() || vc->extendedLayoutIncludesOpaqueBars());
    // In a view 800 high with a bar of 83, a child that does not underlap gets 717, and one that
    // does gets the full 800.
    CGFloat height = underlaps ? b.size.height : b.size.height - barHeight;
    childView->setFrame(CGRectMake(0, 0, b.size.width, height));
    childView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // Index 0 puts the child behind the tab bar.
    if (childView->superview() != view)
        view->insertSubview(childView, 0);
    UIEdgeInsets insets;
    // The child's inset covers only what the safe area does not: a bar of 83 over a safe bottom of
    // 34 adds 49. Subtracting additionalSafeAreaInsets leaves the part that does not come from the
    // view's own additions.
    CGFloat safeBottom = view->safeAreaInsets().bottom - view->additionalSafeAreaInsets().bottom;
    if (barShown && underlaps)
        insets.bottom = std::max<CGFloat>(0, barHeight - safeBottom);
    vc->setContainerSafeAreaInsets(insets);
}

void UITabBarController::layoutContainer() {
    auto view = viewIfLoaded();
    if (!view)
        return;
    CGRect b = view->bounds();
    CGFloat safeBottom = view->safeAreaInsets().bottom - view->additionalSafeAreaInsets().bottom;
    // The bar grows by the bottom safe area so its background reaches the screen edge, and its
    // frame is set before the child is laid out because the child's height depends on it.
    CGFloat height = UITabBarContentHeight + std::max<CGFloat>(0, safeBottom);
    // A hidden bar keeps the frame it was given (code may have moved it off screen).
    if (!tabBar_->isHidden())
        tabBar_->setFrame(CGRectMake(0, b.size.height - height, b.size.width, height));
    layoutSelectedView();
}

UIInterfaceOrientationMask UITabBarController::supportedInterfaceOrientations() const {
    if (auto selected = selectedViewController())
        return selected->supportedInterfaceOrientations();
    return UIViewController::supportedInterfaceOrientations();
}
