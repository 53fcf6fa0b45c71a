/*
 * Exercises bars, their items and the container controllers that show them, partly as plain
 * objects and partly inside a window. Setting an appearance, a title or a button changes state
 * that a bar picks up in a later layout pass or run loop turn, so several tests drive layout or
 * run pending work before they look. Appearance proxies and platform settings are shared by the
 * whole process, and the tests that change them put them back. The split view and search tests
 * check how controllers are arranged and which one presents.
 */
#include <gtest/gtest.h>

#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UIAppearance.h"
#include "platform/uikit/UIBarButtonItem.h"
#include "platform/uikit/UIBlurEffect.h"
#include "platform/uikit/UIMenu.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UISearchController.h"
#include "platform/uikit/UISplitViewController.h"
#include "platform/uikit/UITabBar.h"
#include "platform/uikit/UITabBarItem.h"
#include "platform/uikit/UIView.h"
#include "tests/platform/uikit/ControllerTestSupport.h"

namespace {

TEST(UINavigationBarAppearanceTest, ConfigurationsAndDeepCopies) {
    struct Case {
        // A pointer to the base class's member, so one loop can run each configure method on a
        // fresh navigation bar appearance.
        void (UIBarAppearance::*configure)();
        UIBarBackgroundConfiguration configuration;
        bool effect;
        bool color;
        bool shadow;
    };
    const Case cases[] = {
        {&UIBarAppearance::configureWithDefaultBackground, UIBarBackgroundConfiguration::Default, true, false,
         true},
        {&UIBarAppearance::configureWithOpaqueBackground, UIBarBackgroundConfiguration::Opaque, false, true,
         true},
        {&UIBarAppearance::configureWithTransparentBackground, UIBarBackgroundConfiguration::Transparent,
         false, false, false},
    };
    for (const auto& c : cases) {
        auto appearance = std::make_shared<UINavigationBarAppearance>();
        (appearance.get()->*c.configure)();
        EXPECT_EQ(appearance->backgroundConfiguration(), c.configuration);
        // Effect and colors are compared for presence only; which ones the configuration picks is
        // left open.
        EXPECT_EQ(appearance->backgroundEffect() != nullptr, c.effect);
        EXPECT_EQ(appearance->backgroundColor() != nullptr, c.color);
        EXPECT_EQ(appearance->shadowColor() != nullptr, c.shadow);
    }

    auto original = std::make_shared<UINavigationBarAppearance>();
    original->setTitleTextAttributes({{NSForegroundColorAttributeName, UIColor::redColor()}});
    original->backButtonAppearance()->normal()->setTitleTextAttributes(
        {{NSForegroundColorAttributeName, UIColor::redColor()}});
    auto copy = original->copy();
    // Copying through the base pointer must still give a navigation bar appearance, or its title
    // attributes would be lost.
    std::shared_ptr<UIBarAppearance> asBase = original;
    EXPECT_NE(std::dynamic_pointer_cast<UINavigationBarAppearance>(asBase->copy()), nullptr);
    EXPECT_TRUE(copy->titleTextAttributes() == original->titleTextAttributes());
    // Emptying the copy's button attributes must leave the original red. A copy that shared the
    // nested button appearance would change both.
    copy->backButtonAppearance()->normal()->setTitleTextAttributes({});
    EXPECT_FALSE(original->backButtonAppearance()->normal()->titleTextAttributes().empty());
    EXPECT_NE(copy->backButtonAppearance(), original->backButtonAppearance());
}

TEST(UIBarButtonItemTest, KindsTitlesAndPerStateAttributes) {
    auto system = UIBarButtonItem::itemWithBarButtonSystemItem(UIBarButtonSystemItem::FastForward, nullptr);
    EXPECT_EQ(system->systemItem(), UIBarButtonSystemItem::FastForward);
    // Pins the raw value, which would shift if an entry were put in or taken out earlier in the
    // enum.
    EXPECT_EQ(static_cast<int>(UIBarButtonSystemItem::Redo), 22);
    EXPECT_EQ(system->description(), "system(fastForward)");
    auto custom = UIBarButtonItem::itemWithCustomView(UIView::create(CGRectMake(0, 0, 30, 30)));
    EXPECT_EQ(custom->description(), "custom(UIView)");

    auto item = UIBarButtonItem::itemWithTitle("Save", UIBarButtonItemStyle::Done, nullptr);
    NSStringAttributes red{{NSForegroundColorAttributeName, UIColor::redColor()}};
    item->setTitleTextAttributes(red, UIControlStateNormal);
    EXPECT_TRUE(item->titleTextAttributesForState(UIControlStateNormal) == red);
    // Attributes set for the normal state are not handed on to another state; a state without its
    // own answers empty.
    EXPECT_TRUE(item->titleTextAttributesForState(UIControlStateDisabled).empty());

    auto menu = UIMenu::menuWithTitle("History", {UIAction::actionWithTitle("Back", nullptr, nullptr)});
    item->setMenu(menu);
    EXPECT_EQ(item->menu()->children().size(), 1u);
}

TEST(UIBarsTest, TakeTheirProxyTintKeepAPassiveBackgroundAndRelayOutWhenAnItemChanges) {
    auto tint = UIColor::colorWithWhite(0.5, 1);
    // The tint must be on the proxy before the bar is created, as the bar takes it then.
    UINavigationBar::appearance().setBarTintColor(tint);
    auto navBar = UINavigationBar::create(CGRectMake(0, 0, 320, 44));
    auto tabBar = UITabBar::create(CGRectMake(0, 0, 320, 49));
    // Resetting comes after both bars exist: the navigation bar keeps the tint it took, and later
    // tests start with clean proxies.
    UIAppearanceProxy::resetAll();
    EXPECT_EQ(navBar->barTintColor(), tint);
    EXPECT_EQ(tabBar->barTintColor(), nullptr) << "each bar class has its own proxy";
    for (std::shared_ptr<UIView> bar : {std::shared_ptr<UIView>(navBar), std::shared_ptr<UIView>(tabBar)}) {
        ASSERT_FALSE(bar->subviews().empty());
        // The first subview lies lowest, so the background is behind the bar's content. With
        // interaction off, touches pass it by.
        auto background = bar->subviews().front();
        EXPECT_EQ(background->runtimeClassName(), "_UIBarBackground");
        EXPECT_FALSE(background->isUserInteractionEnabled());
        EXPECT_EQ(background->frame(), bar->bounds());
    }

    auto navItem = std::make_shared<UINavigationItem>("One");
    auto tabItem = UITabBarItem::create();
    navBar->setItems({navItem});
    tabBar->setItems({tabItem});
    // Adding the tab buttons in the first pass asks for a second one.
    for (int pass = 0; pass < 2; ++pass) {
        navBar->layoutIfNeeded();
        tabBar->layoutIfNeeded();
    }
    // Both bars must be settled here. Otherwise the checks after the title changes would pass
    // without the titles having caused anything.
    EXPECT_FALSE(navBar->needsLayout());
    EXPECT_FALSE(tabBar->needsLayout());
    navItem->setTitle("Two");
    tabItem->setTitle("Two");
    EXPECT_TRUE(navBar->needsLayout());
    EXPECT_TRUE(tabBar->needsLayout());
    // The items hold their bars weakly: a change after the bar is gone is harmless.
    navBar.reset();
    tabBar.reset();
    navItem->setTitle("Three");
    tabItem->setTitle("Three");
    NSRunLoop::mainRunLoop().runPending();
}

TEST(UINavigationItemTest, CustomButtonViewsLiveInTheBar) {
    auto screen = std::make_shared<UIViewController>();
    auto nav = UINavigationController::create(screen);
    auto window = showInWindow(nav);
    auto view = UIView::create(CGRectMake(0, 0, 60, 30));
    auto item = UIBarButtonItem::itemWithCustomView(view);
    screen->navigationItem()->setLeftBarButtonItem(item, true);
    EXPECT_TRUE(screen->navigationItem()->lastItemsChangeAnimated());
    // The bar takes up the item's view in later work, so that is run before the view's place is
    // looked up.
    NSRunLoop::mainRunLoop().runPending();
    bool inBar = false;
    // Climbs the whole chain of superviews, since the button's view may sit in other views inside
    // the bar.
    for (auto v = view->superview(); v; v = v->superview()) inBar = inBar || v == nav->navigationBar();
    EXPECT_TRUE(inBar);
    EXPECT_EQ(view->window(), window);
}

// Relies on the default settings being those of a phone; the pad test after it changes them and
// puts them back.
TEST(UISplitViewControllerTest, CollapsedOnAPhoneShowsTheSecondaryAlone) {
    auto primary = std::make_shared<UIViewController>();
    auto secondary = std::make_shared<UIViewController>();
    auto split = UISplitViewController::create();
    // Order matters: the first controller is the primary, the second the secondary.
    split->setViewControllers({primary, secondary});
    split->setPreferredDisplayMode(UISplitViewControllerDisplayModePrimaryOverlay);
    split->setMinimumPrimaryColumnWidth(360);
    split->setMaximumPrimaryColumnWidth(400);
    auto window = showInWindow(split);

    EXPECT_TRUE(split->isCollapsed());
    // The width is still answered while collapsed, and comes out as the lower of the two bounds,
    // 360.
    EXPECT_EQ(split->primaryColumnWidth(), 360);
    EXPECT_EQ(static_cast<int>(split->preferredDisplayMode()), 3);
    EXPECT_EQ(secondary->appearState(), UIViewControllerAppearState::Appeared);
    // The primary remains a child, and still finds its split controller, but is not on screen.
    EXPECT_EQ(primary->appearState(), UIViewControllerAppearState::Disappeared);
    EXPECT_EQ(primary->splitViewController(), split);
}

TEST(UISplitViewControllerTest, PadShowsThePrimaryAtItsEdge) {
    // Done before the controller and window are made, so that they see a pad of 1024 by 768. The
    // change holds for the whole process until reset.
    PlatformSettings::update([](PlatformSettings& s) {
        s.idiom = UIUserInterfaceIdiom::Pad;
        s.screenWidth = 1024;
        s.screenHeight = 768;
    });
    auto primary = std::make_shared<UIViewController>();
    auto secondary = std::make_shared<UIViewController>();
    auto split = UISplitViewController::create();
    split->setViewControllers({primary, secondary});
    split->setPrimaryEdge(UISplitViewControllerPrimaryEdge::Trailing);
    auto window = showInWindow(split);
    EXPECT_FALSE(split->isCollapsed());
    // On the trailing edge the 320 wide primary starts at 1024 - 320 = 704, and the secondary
    // fills the 704 points before it.
    EXPECT_EQ(primary->view()->frame(), CGRectMake(1024 - 320, 0, 320, 768));
    EXPECT_EQ(secondary->view()->frame(), CGRectMake(0, 0, 1024 - 320, 768));
    EXPECT_EQ(primary->appearState(), UIViewControllerAppearState::Appeared);
    // Without this, later tests in the same process would run with the pad's settings.
    PlatformSettings::reset();
}

// Keeps one entry for each report: the search text, with "|focused" added while the search bar is
// first responder. The order of focus and typing can thus be read from the list.
class SearchScreen : public UIViewController, public UISearchResultsUpdating {
public:
    std::vector<std::string> updates;
    void updateSearchResultsForSearchController(const std::shared_ptr<UISearchController>& sc) override {
        updates.push_back(sc->searchBar()->text() + (sc->searchBar()->isFirstResponder() ? "|focused" : ""));
    }
};

TEST(UISearchControllerTest, TypingActivatesAndReportsToTheUpdater) {
    auto screen = std::make_shared<SearchScreen>();
    auto nav = UINavigationController::create(screen);
    auto window = showInWindow(nav);
    auto search = UISearchController::create();
    search->setSearchResultsUpdater(screen);
    search->searchBar()->setPlaceholder("Find");
    search->searchBar()->setCancelButtonText("Close");
    screen->navigationItem()->setSearchController(search);
    // Makes this screen the one that presents the search, instead of a controller further up.
    screen->setDefinesPresentationContext(true);

    search->searchBar()->simulateTyping("ab");
    EXPECT_TRUE(search->isActive());
    EXPECT_EQ(search->presentingViewController(), screen);
    // Taking focus reports once with the text still empty, then the typed text arrives as a whole:
    // "ab" is one report, not two.
    EXPECT_EQ(screen->updates, (std::vector<std::string>{"|focused", "ab|focused"}));

    search->searchBar()->simulateCancelButtonTap();
    EXPECT_FALSE(search->isActive());
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    // Cancelling clears the text and ends the presentation, but the button's own title stays for
    // the next search.
    EXPECT_EQ(search->searchBar()->text(), "");
    EXPECT_EQ(search->searchBar()->cancelButtonText(), "Close");
}

}  // namespace
