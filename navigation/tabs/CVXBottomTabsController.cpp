/*
 * Runs a tab bar that keeps the current and previous tab as two indices of its own, next to the
 * platform's selection. Creation fills in the helpers before the children go in, then styles the
 * bar, builds the tab items and last marks set-up as finished; until that mark, an initial tab
 * index in the options overrides selection by index. Taps arrive through the two delegate
 * callbacks, which turn them into events and rely on the stored indices. Rendering hands the tabs
 * to the attacher, and readiness is held back until the attacher reports its end. Layout passes
 * and merges put the helpers to work again.
 */
#include "navigation/tabs/CVXBottomTabsController.h"

#include <algorithm>

#include "navigation/core/CVXEventEmitter.h"
#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/tabs/BottomTabPresenter.h"
#include "navigation/tabs/BottomTabsBaseAttacher.h"
#include "navigation/tabs/BottomTabsBasePresenter.h"
#include "navigation/tabs/CVXDotIndicatorPresenter.h"
#include "navigation/tabs/CVXTabBarItemCreator.h"
#include "navigation/tabs/CVXTabBarTestIDSync.h"
#include "navigation/tabs/UITabBarController+CVXOptions.h"
#include "navigation/topbar/CVXBarDesign.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSThread.h"
#include "platform/uikit/UIBarAppearance.h"
#include "platform/uikit/UILongPressGestureRecognizer.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UITabBarItem.h"

std::shared_ptr<CVXBottomTabsController> CVXBottomTabsController::create(
    CVXLayoutParts parts, const std::vector<UIViewControllerPtr>& childViewControllers,
    std::shared_ptr<BottomTabPresenter> bottomTabPresenter,
    std::shared_ptr<CVXDotIndicatorPresenter> dotIndicatorPresenter,
    std::shared_ptr<BottomTabsBaseAttacher> bottomTabsAttacher) {
    // The presenter and the options are taken out first, because parts is moved into make() below
    // and must not be read after that.
    auto tabsPresenter = std::dynamic_pointer_cast<BottomTabsBasePresenter>(parts.presenter);
    const auto options = parts.options;
    auto tabs = make<CVXBottomTabsController>(
        std::move(parts), childViewControllers, [&](CVXBottomTabsController& container) {
            // The helpers are moved in while the container is still being made, so calls that
            // arrive as the children go in find them set.
            container.attacher_ = std::move(bottomTabsAttacher);
            container.bottomTabPresenter_ = std::move(bottomTabPresenter);
            container.dotIndicatorPresenter_ = std::move(dotIndicatorPresenter);
            // Has to exist before the first sync, since syncTabBarItemTestIDs() relies on it being
            // there.
            container.testIDSync_ = std::make_shared<CVXTabBarTestIDSync>();
            // The presenter selects the initial tab while the children go in; the
            // platform's own selection of the first tab must not stand in the meantime.
            if (options && options->bottomTabs->currentTabIndex->hasValue() &&
                options->bottomTabs->currentTabIndex->get() < childViewControllers.size()) {
                // Both indices start on the initial tab: with 4 tabs and an option of 2 both
                // become 2, while an option of 4 fails the range test and leaves both at 0.
                container.currentTabIndex_ = container.previousTabIndex_ =
                    options->bottomTabs->currentTabIndex->get();
            }
        });

    auto bar = tabs->tabBar();
    auto appearance = std::make_shared<UITabBarAppearance>();
    // This call sets up the whole background, so the effect and the colour have to be set after it
    // to last.
    appearance->configureWithOpaqueBackground();
    appearance->setBackgroundEffect(nullptr);
    appearance->setBackgroundColor(UIColor::systemBackgroundColor());
    bar->setStandardAppearance(appearance);
    // The scroll edge gets a copy, so a later change to one appearance object does not reach the
    // other.
    bar->setScrollEdgeAppearance(appearance->copy());
    bar->setTranslucent(false);

    tabs->createTabBarItems(childViewControllers);
    if (tabsPresenter)
        tabsPresenter->applyTitleDisplayMode(tabs->resolveOptions());

    // The container owns the recognizer and the recognizer owns this handler, so a strong pointer
    // here would close a cycle and the container would not be freed.
    std::weak_ptr<CVXBottomTabsController> weakTabs = tabs;
    tabs->longPressRecognizer_ =
        std::make_shared<UILongPressGestureRecognizer>([weakTabs](UIGestureRecognizer& r) {
            if (auto tabs = weakTabs.lock())
                tabs->handleLongPressGesture(r);
        });
    bar->addGestureRecognizer(tabs->longPressRecognizer_);
    // Set last: from here on setSelectedIndex() takes the index it is given instead of the one in
    // the options.
    tabs->didFinishSetup_ = true;
    return tabs;
}

CVXBottomTabsController::~CVXBottomTabsController() = default;

// ---- Selection -------------------------------------------------------------------------------

UIViewControllerPtr CVXBottomTabsController::selectedViewController() const {
    const auto& children = childViewControllers();
    // The range test also covers an empty container, where the default index 0 names no child.
    return currentTabIndex_ < children.size() ? children[currentTabIndex_] : nullptr;
}

void CVXBottomTabsController::setSelectedViewController(const UIViewControllerPtr& vc) {
    const auto& children = childViewControllers();
    auto it = std::find(children.begin(), children.end(), vc);
    if (it == children.end())
        return;
    // The old index must be saved before the new one overwrites it. Going from tab 0 to tab 2
    // leaves previous 0 and current 2; selecting the shown tab again makes both equal. A
    // controller that is not a direct child has already returned, with neither index touched.
    previousTabIndex_ = currentTabIndex_;
    currentTabIndex_ = static_cast<size_t>(it - children.begin());
    UITabBarController::setSelectedViewController(vc);
}

void CVXBottomTabsController::setSelectedIndex(size_t index) {
    const auto& initial = options() ? options()->bottomTabs->currentTabIndex : nullptr;
    // With an initial option of 2, a call with 0 during set-up selects tab 2; the same call after
    // set-up selects tab 0. The replaced index still goes through the range check in
    // selectIndex().
    if (!didFinishSetup_ && initial && initial->hasValue())
        index = initial->get();
    selectIndex(index);
}

void CVXBottomTabsController::selectIndex(size_t index) {
    const size_t count = childViewControllers().size();
    // With 3 tabs, 0 to 2 pass. The test comes before either write, so a refused index changes
    // neither the stored index nor the platform's selection.
    if (index >= count) {
        NSLog("CVXBottomTabsController: no tab at index %zu in '%s' (%zu tabs), the selection stays", index,
              dumpIdentifier().c_str(), count);
        return;
    }
    currentTabIndex_ = index;
    // The base class version must be named: the override in this class calls selectIndex() and
    // would recurse.
    UITabBarController::setSelectedIndex(index);
}

std::optional<size_t> CVXBottomTabsController::indexOfComponentID(const std::string& componentId) const {
    std::optional<size_t> found;
    const auto& children = childViewControllers();
    // The loop runs to the end, so a later match replaces an earlier one: ids a, b, a give 2 for
    // a. Children without layout info are passed over.
    for (size_t i = 0; i < children.size(); ++i) {
        auto info = LayoutProtocol::layoutInfo(children[i]);
        if (info && info->componentId == componentId)
            found = i;
    }
    return found;
}

// By-id selection goes around the set-up rule of setSelectedIndex: the initial options
// select by index and then by id, and the id must win for the shown tab as well as for
// the stored index.
void CVXBottomTabsController::setSelectedIndexByComponentID(const std::string& componentId) {
    auto index = indexOfComponentID(componentId);
    if (!index) {
        NSLog("CVXBottomTabsController: no tab with id '%s' in '%s', the selection stays",
              componentId.c_str(), dumpIdentifier().c_str());
        return;
    }
    selectIndex(*index);
}

// Nothing is selected or logged here; the caller gets the reason as text. The index is checked
// before the id, so when both name no tab only the index is reported.
std::optional<std::string> CVXBottomTabsController::missingTab(const CVXNavigationOptions& options,
                                                               const UIViewControllerPtr& target) {
    const auto& index = options.bottomTabs->currentTabIndex;
    const auto& tabId = options.bottomTabs->currentTabId;
    if (!index->hasValue() && !tabId->hasValue())
        return std::nullopt;
    // The search begins at the target itself and climbs through its parents to the nearest bottom
    // tabs, so with nested containers the inner one has to have the tab.
    std::shared_ptr<CVXBottomTabsController> tabs;
    for (auto vc = target; vc && !tabs; vc = vc->parentViewController())
        tabs = std::dynamic_pointer_cast<CVXBottomTabsController>(vc);
    auto info = LayoutProtocol::layoutInfo(target);
    if (!tabs)
        return "'" + (info ? info->componentId : std::string()) + "' is in no bottom tabs to select a tab of";
    const size_t count = tabs->childViewControllers().size();
    if (index->hasValue() && index->get() >= count) {
        return "no tab at index " + std::to_string(index->get()) + " in bottom tabs '" +
               tabs->dumpIdentifier() + "' (" + std::to_string(count) + " tabs)";
    }
    if (tabId->hasValue() && !tabs->indexOfComponentID(tabId->get()))
        return "no tab with id '" + tabId->get() + "' in bottom tabs '" + tabs->dumpIdentifier() + "'";
    return std::nullopt;
}

void CVXBottomTabsController::createTabBarItems(const std::vector<UIViewControllerPtr>& children) {
    if (bottomTabPresenter_) {
        // Cleared once before the loop and not per tab, so a mark set while one item is built
        // still stands for the tabs after it.
        bottomTabPresenter_->tabCreator()->setSearchRoleUsed(false);
        for (const auto& child : children)
            bottomTabPresenter_->applyOptions(LayoutProtocol::resolveOptions(child), child);
    }
    syncTabBarItemTestIDs();
}

void CVXBottomTabsController::syncTabBarItemTestIDs() {
    testIDSync_->syncTabBarItemTestIDs(self<UITabBarController>());
}

// ---- Tab bar visibility ------------------------------------------------------------------------

void CVXBottomTabsController::setTabBarVisible(bool visible, bool animated) {
    tabBarNeedsRestore_ = true;
    if (visible)
        UITabBarControllerCVXOptions::showTabBar(*this, animated);
    else
        UITabBarControllerCVXOptions::hideTabBar(*this, animated);
}

void CVXBottomTabsController::setTabBarVisible(bool visible) {
    auto shown = presentedComponentViewController();
    if (!tabBarNeedsRestore_ && shown && shown->navigationController())
        return;
    setTabBarVisible(visible, false);
    // The two-argument call above has just set the flag, so clearing it must come last. Left set,
    // it would make the next appearance inside a stack apply the resolved visibility again.
    tabBarNeedsRestore_ = false;
}

// ---- Tab bar events ----------------------------------------------------------------------------

std::shared_ptr<UITabBarControllerDelegate> CVXBottomTabsController::delegate() const {
    // The container is its own delegate. The pointer is made on each call and not kept in a field,
    // where it would keep the container alive through itself.
    return std::const_pointer_cast<CVXBottomTabsController>(self<CVXBottomTabsController>());
}

bool CVXBottomTabsController::tabBarControllerShouldSelectViewController(
    const std::shared_ptr<UITabBarController>& tbc, const UIViewControllerPtr& vc) {
    // True lets the platform select the tab. While cycleTabs() runs, and for a controller that is
    // not a child, the answer is true and no event goes out.
    if (suppressTabSelectionEvents_)
        return true;
    const auto& children = tbc->childViewControllers();
    auto it = std::find(children.begin(), children.end(), vc);
    if (it == children.end())
        return true;
    // Sent before the tab's options are read, so a tap that is then refused still reports the
    // press.
    if (eventEmitter())
        eventEmitter()->sendBottomTabPressed(static_cast<long>(it - children.begin()));
    auto resolved = LayoutProtocol::resolveOptions(vc);
    // A tab without resolved options counts as selectable. After a move from tab 0 to tab 2, a
    // second tap on 2 has to report previous 2, not 0, which the test below sees to; a refused tap
    // leaves the previous index alone.
    const bool selects = !resolved || resolved->bottomTab->selectTabOnPress->withDefault(true);
    // A tap on the tab already shown selects nothing new, so no setter records the switch:
    // the tab it leaves is this very one.
    if (selects && vc == selectedViewController())
        previousTabIndex_ = currentTabIndex_;
    return selects;
}

void CVXBottomTabsController::tabBarControllerDidSelectViewController(
    const std::shared_ptr<UITabBarController>& tbc, const UIViewControllerPtr&) {
    if (suppressTabSelectionEvents_ || !eventEmitter())
        return;
    // The new index comes from the platform's controller, the old one from this container's field
    // as last stored, so that field has to be up to date before this callback runs.
    eventEmitter()->sendBottomTabSelected(static_cast<long>(tbc->selectedIndex()),
                                          static_cast<long>(previousTabIndex_));
}

void CVXBottomTabsController::handleLongPressGesture(UIGestureRecognizer& recognizer) {
    // A long press goes through several states until the finger lifts; letting only the first
    // through gives one event per press.
    if (recognizer.state() != UIGestureRecognizerState::Began)
        return;
    handleTabBarLongPress(recognizer.locationInView(tabBar()));
}

void CVXBottomTabsController::handleTabBarLongPress(CGPoint location) {
    const auto& items = tabBar()->items();
    for (size_t i = 0; i < items.size(); ++i) {
        // An item without a view is skipped, and a point that hits no tab sends nothing.
        auto view = items[i]->view();
        if (view && CGRectContainsPoint(view->frame(), location)) {
            if (eventEmitter())
                eventEmitter()->sendBottomTabLongPressed(static_cast<long>(i));
            return;
        }
    }
}

// ---- Layout protocol ---------------------------------------------------------------------------

void CVXBottomTabsController::render() {
    NSAssertMainThread();
    // Raised before attach(), since tabs may report ready while it runs. Only attacherDidFinish()
    // lowers it, so until the attacher calls that, reports stay held back.
    attaching_ = true;
    if (attacher_)
        attacher_->attach(self<CVXBottomTabsController>());
    else
        attacherDidFinish();
}

void CVXBottomTabsController::readyForPresentation() {
    // A tab that becomes ready reports here too; whether that makes the container ready
    // is the attacher's choice ("together" waits for every tab).
    if (attaching_)
        return;
    CVXLayoutProtocol::readyForPresentation();
}

void CVXBottomTabsController::attacherDidFinish() {
    // Lowered first, or readyForPresentation() would return at its own test.
    attaching_ = false;
    readyForPresentation();
}

UIViewControllerPtr CVXBottomTabsController::getCurrentChild() {
    return selectedViewController();
}

void CVXBottomTabsController::mergeChildOptions(const CVXNavigationOptionsPtr& options,
                                                const UIViewControllerPtr& child) {
    // The base class goes first, so the options resolved below are read after whatever it changed.
    CVXLayoutProtocol::mergeChildOptions(options, child);
    // The presenters get the controller found here, not the child, together with that controller's
    // resolved options. When the lookup gives nothing or this container itself, neither presenter
    // is called.
    auto tab = findViewController(child);
    if (tab && tab.get() != this) {
        auto resolved = LayoutProtocol::resolveOptions(tab);
        if (bottomTabPresenter_)
            bottomTabPresenter_->mergeOptions(options, resolved, tab);
        if (dotIndicatorPresenter_)
            dotIndicatorPresenter_->mergeOptions(options, resolved, tab);
    }
    syncTabBarItemTestIDs();
}

double CVXBottomTabsController::getBottomTabsHeight() {
    return tabBar()->frame().size.height;
}

void CVXBottomTabsController::setDefaultOptions(CVXNavigationOptionsPtr defaultOptions) {
    // The base class and both presenters need the same defaults; the dot presenter, for one, uses
    // its copy of the pointer in later merges.
    CVXLayoutProtocol::setDefaultOptions(defaultOptions);
    if (bottomTabPresenter_)
        bottomTabPresenter_->setDefaultOptions(defaultOptions);
    if (dotIndicatorPresenter_)
        dotIndicatorPresenter_->setDefaultOptions(defaultOptions);
}

// ---- Platform ----------------------------------------------------------------------------------

// A stack tab whose screen hides the bottom bar: the platform looks at the stack again,
// so that the bar is hidden before the tab shows.
void CVXBottomTabsController::viewWillAppear(bool animated) {
    UITabBarController::viewWillAppear(animated);
    auto stack = std::dynamic_pointer_cast<UINavigationController>(selectedViewController());
    if (stack && stack->hidesBottomBarWhenPushed())
        updateTabBarForPushedControllers();
}

void CVXBottomTabsController::viewDidAppear(bool animated) {
    UITabBarController::viewDidAppear(animated);
    scheduleTabCycling();
}

// From platform version 26 the platform builds a tab's content only when the tab is first
// selected; selecting every tab once, after the first appearance, builds them all.
void CVXBottomTabsController::scheduleTabCycling() {
    if (!CVXIsPlatformVersion26OrLater() || initialSelectionFixApplied_)
        return;
    // Set when the block is queued, not when it runs, so a second appearance in between cannot
    // queue another round.
    initialSelectionFixApplied_ = true;
    // Held weakly, so the queued block does not keep alive a container that goes away before the
    // main queue reaches it.
    std::weak_ptr<CVXBottomTabsController> weakTabs = self<CVXBottomTabsController>();
    dispatch_async(dispatch_get_main_queue(), [weakTabs] {
        if (auto tabs = weakTabs.lock())
            tabs->cycleTabs();
    });
}

void CVXBottomTabsController::cycleTabs() {
    const size_t count = childViewControllers().size();
    if (count < 2)
        return;
    // Saved first, because the loop overwrites currentTabIndex_. With 3 tabs and tab 1 shown, it
    // selects 0, 1 and 2, and the last call returns to 1. Selecting by index does not write
    // previousTabIndex_, so that value survives the round.
    const size_t initial = currentTabIndex_ < count ? currentTabIndex_ : 0;
    suppressTabSelectionEvents_ = true;
    UIView::performWithoutAnimation([&] {
        for (size_t i = 0; i < count; ++i) setSelectedIndex(i);
        setSelectedIndex(initial);
    });
    // Has to be lowered again, or later taps would send no events.
    suppressTabSelectionEvents_ = false;
}

void CVXBottomTabsController::viewDidLayoutSubviews() {
    UITabBarController::viewDidLayoutSubviews();
    // The bar makes its tab views in its own layout, which comes after this one: the test
    // ids and the dots go on them.
    tabBar()->layoutIfNeeded();
    syncTabBarItemTestIDs();
    if (presenter())
        presenter()->viewDidLayoutSubviews();
    // Needs the bar's layout done as well: a tab that has no icon view yet gets no dot, and the
    // next layout pass tries again.
    if (dotIndicatorPresenter_)
        dotIndicatorPresenter_->bottomTabsDidLayoutSubviews(*this);
}
