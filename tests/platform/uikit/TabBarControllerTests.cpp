/*
 * Exercises a tab bar controller through simulated taps and through direct selection, then checks
 * its bar, buttons, items and appearance objects. A tap asks the delegate first, goes through the
 * overridable selection setter and ends with the delegate's didSelect; selection from code skips
 * the question. Delegate and controllers share one event log, so the order of these steps can be
 * compared as a list. The fixture's controller subclass keeps its own index, which shows whether
 * the setter was really reached.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/foundation/Clock.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UITabBarItem.h"
#include "tests/platform/uikit/ControllerTestSupport.h"

namespace {

using Log = std::shared_ptr<EventLog>;

class TabDelegate : public UITabBarControllerDelegate {
public:
    explicit TabDelegate(Log log) : log_(std::move(log)) {}
    // Controllers listed here are refused when a tap asks about them; an empty set allows every
    // tap.
    std::set<UIViewControllerPtr> refused;
    bool tabBarControllerShouldSelectViewController(const std::shared_ptr<UITabBarController>&,
                                                    const UIViewControllerPtr& vc) override {
        log_->push_back("shouldSelect " + vc->title());
        return refused.count(vc) == 0;
    }
    // Reads the index at the moment of the callback, which shows that the selection has already
    // changed by then.
    void tabBarControllerDidSelectViewController(const std::shared_ptr<UITabBarController>& tbc,
                                                 const UIViewControllerPtr& vc) override {
        log_->push_back("didSelect " + vc->title() + " index=" + std::to_string(tbc->selectedIndex()));
    }

private:
    Log log_;
};

// Keeps its own notion of the selected tab, as a script-driven tab container does.
class TrackingTabs : public UITabBarController {
public:
    size_t current = 0;
    size_t previous = 0;
    // Saves the old index before overwriting it, then derives the new one from the position in the
    // list. For the third of three tabs that is 2; a controller not in the list would give 3, the
    // list's size. The local copy ensures that both iterators come from the same vector.
    void setSelectedViewController(const UIViewControllerPtr& vc) override {
        auto tabs = viewControllers();
        previous = current;
        current = static_cast<size_t>(std::find(tabs.begin(), tabs.end(), vc) - tabs.begin());
        UITabBarController::setSelectedViewController(vc);
    }
    void setSelectedIndex(size_t index) override {
        current = index;
        UITabBarController::setSelectedIndex(index);
    }
};

class TabBarControllerTest : public testing::Test {
protected:
    Log log = std::make_shared<EventLog>();
    std::shared_ptr<RecordingViewController> first = RecordingViewController::create("First", log);
    std::shared_ptr<RecordingViewController> second = RecordingViewController::create("Second", log);
    std::shared_ptr<RecordingViewController> third = RecordingViewController::create("Third", log);
    std::shared_ptr<TrackingTabs> tabs = std::make_shared<TrackingTabs>();
    std::shared_ptr<TabDelegate> delegate = std::make_shared<TabDelegate>(log);
    std::shared_ptr<UIWindow> window;

    // The tabs and delegate are in place before the window shows the controller. The log is
    // cleared last, so the first tab's initial appearance does not leak into a test.
    void SetUp() override {
        tabs->setViewControllers({first, second, third});
        tabs->setDelegate(delegate);
        window = showInWindow(tabs);
        log->clear();
    }
    EventLog take() {
        EventLog events = *log;
        log->clear();
        return events;
    }
};

TEST_F(TabBarControllerTest, TapRunsShouldSelectSelectAndDidSelect) {
    EXPECT_TRUE(tabs->simulateTapOnTab(2));
    // Third's view is loaded by the tap, not when the tabs were set. The didSelect entry comes
    // after all appearance events, and the whole sequence runs without advancing the clock.
    EXPECT_EQ(take(),
              (EventLog{"shouldSelect Third", "First willDisappear", "Third viewDidLoad", "Third willAppear",
                        "First didDisappear", "Third didAppear", "didSelect Third index=2"}));
    // The tap went through the overridable setter.
    EXPECT_EQ(tabs->current, 2u);
    EXPECT_EQ(tabs->previous, 0u);
    EXPECT_EQ(tabs->tabBar()->selectedItem(), third->tabBarItem());
}

TEST_F(TabBarControllerTest, ShouldSelectRefusingATapKeepsTheTab) {
    delegate->refused.insert(second);
    EXPECT_FALSE(tabs->simulateTapOnTab(1));
    // The question is the only entry: a refused tap causes no appearance changes and no didSelect.
    EXPECT_EQ(take(), (EventLog{"shouldSelect Second"}));
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_EQ(tabs->selectedViewController(), first);
    // Code may still select it.
    tabs->setSelectedIndex(1);
    EXPECT_EQ(tabs->selectedViewController(), second);
}

TEST_F(TabBarControllerTest, TapOnAButtonViewGoesThroughTheSameSteps) {
    auto bar = tabs->tabBar();
    // Lays the bar out before asking for a button, so the lookup does not depend on a pending
    // layout pass.
    bar->layoutIfNeeded();
    auto button = bar->buttonViewForItem(second->tabBarItem());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(second->tabBarItem()->view(), button);
    button->simulateTap();
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(take().front(), "shouldSelect Second");
}

TEST_F(TabBarControllerTest, TabButtonsHoldAnImageViewAndABadgeView) {
    second->tabBarItem()->setBadgeValue("3");
    auto bar = tabs->tabBar();
    // Lets the run loop carry out the pending layout instead of forcing it, so the badge set above
    // reaches the button the way it would in a running app.
    NSRunLoop::mainRunLoop().runPending();
    ASSERT_EQ(bar->buttonViews().size(), 3u);
    auto button = bar->buttonViews()[1];
    EXPECT_EQ(button->runtimeClassName(), "UITabBarButton");
    auto icon = std::dynamic_pointer_cast<UIImageView>(button->subviews().front());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->runtimeClassName(), "UITabBarSwappableImageView");
    EXPECT_EQ(button->badgeView()->runtimeClassName(), "_UIBadgeView");
    EXPECT_FALSE(button->badgeView()->isHidden());
    EXPECT_TRUE(bar->buttonViews()[0]->badgeView()->isHidden());

    // Buttons stay while their items stay; a hook runs after every button's layout.
    int hooked = 0;
    // The hook is shared by all button views and captures a local by reference, so it must be
    // removed before the test returns. One layout pass over three tabs calls it three times.
    UITabBarButtonView::setLayoutHook([&](UITabBarButtonView&) { ++hooked; });
    bar->setNeedsLayout();
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->buttonViews()[1], button);
    EXPECT_EQ(hooked, 3);
    UITabBarButtonView::setLayoutHook(nullptr);
}

// The bar covers its content height plus the bottom safe area. With a screen 800 high, content of
// 50 and an inset of 30, it would start at 720 and be 80 high. The child's bottom inset is that
// same 80, which keeps its content above the bar.
TEST_F(TabBarControllerTest, TabBarSitsAtTheBottomAndChildrenKeepClearOfIt) {
    auto bar = tabs->tabBar();
    auto settings = PlatformSettings::current();
    EXPECT_EQ(bar->frame(),
              CGRectMake(0, settings.screenHeight - UITabBarContentHeight - settings.safeAreaBottom,
                         settings.screenWidth, UITabBarContentHeight + settings.safeAreaBottom));
    EXPECT_EQ(first->view()->safeAreaInsets().bottom, settings.safeAreaBottom + UITabBarContentHeight);
}

// Assigning a new item to a controller already in the tabs must reach the bar without setting the
// tab list again. The title comes from the system item, as none is given.
TEST_F(TabBarControllerTest, ReplacingATabBarItemUpdatesTheBar) {
    auto item = UITabBarItem::itemWithTabBarSystemItem(UITabBarSystemItem::Favorites, 7);
    second->setTabBarItem(item);
    EXPECT_EQ(tabs->tabBar()->items()[1], item);
    EXPECT_EQ(item->title(), "Favorites");
    EXPECT_EQ(item->systemItem(), UITabBarSystemItem::Favorites);
}

TEST_F(TabBarControllerTest, TappingTheShownStackTakesItToItsRoot) {
    auto root = RecordingViewController::create("Root", log);
    auto nav = UINavigationController::create(root);
    nav->pushViewController(RecordingViewController::create("Pushed", log), false);
    nav->setTitle("Stack");
    tabs->setViewControllers({nav, second});
    // Makes the stack the shown tab before the tap, since popping to the root is tied to tapping
    // the tab that is already selected.
    tabs->setSelectedIndex(0);
    take();
    tabs->simulateTapOnTab(0);
    // The pop is given its full transition time before the stack is counted.
    PlatformClock::advance(UINavigationTransitionDuration);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST(TabBarAppearance, ItemLayoutsAreDistinctObjectsAndCopiesAreDeep) {
    auto appearance = std::make_shared<UITabBarAppearance>();
    auto stacked = appearance->stackedLayoutAppearance();
    auto inlineLayout = appearance->inlineLayoutAppearance();
    auto compact = appearance->compactInlineLayoutAppearance();
    ASSERT_TRUE(stacked && inlineLayout && compact);
    EXPECT_NE(stacked, inlineLayout);
    EXPECT_NE(stacked, compact);
    EXPECT_NE(inlineLayout, compact);
    EXPECT_NE(stacked->normal(), stacked->selected());
    EXPECT_NE(stacked->normal(), inlineLayout->normal());

    // Changes one state of one layout and looks for it in another, which would reveal state shared
    // between the layouts.
    stacked->normal()->setBadgeBackgroundColor(UIColor::redColor());
    EXPECT_EQ(inlineLayout->normal()->badgeBackgroundColor(), nullptr);

    auto copy = appearance->copy();
    EXPECT_NE(copy->stackedLayoutAppearance(), stacked);
    EXPECT_TRUE(
        copy->stackedLayoutAppearance()->normal()->badgeBackgroundColor()->isEqual(UIColor::redColor()));
    // Changing the copy must leave the original red. Comparing pointers alone would not prove that
    // the nested state objects were copied too.
    copy->stackedLayoutAppearance()->normal()->setBadgeBackgroundColor(UIColor::blueColor());
    EXPECT_TRUE(stacked->normal()->badgeBackgroundColor()->isEqual(UIColor::redColor()));

    // An item's standard and scroll-edge appearances are its own.
    auto item = UITabBarItem::create();
    item->setStandardAppearance(std::make_shared<UITabBarAppearance>());
    item->setScrollEdgeAppearance(std::make_shared<UITabBarAppearance>());
    EXPECT_NE(item->standardAppearance()->stackedLayoutAppearance(),
              item->scrollEdgeAppearance()->stackedLayoutAppearance());
}

}  // namespace
