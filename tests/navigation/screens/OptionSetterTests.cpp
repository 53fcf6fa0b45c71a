/*
 * Checks the static setters that apply screen options to plain platform controllers, with no
 * script host involved, plus the back button item that filters its menu. Each test builds its own
 * objects, calls the setters and reads the effect back from the views and items. The two tests
 * that need a window take its root away and run the main loop once more at the end, so queued work
 * does not spill into the next test.
 */
#include <gtest/gtest.h>

#include "navigation/topbar/CVXUIBarButtonItem.h"
#include "navigation/screens/UIViewController+CVXOptions.h"
#include "navigation/options/CVXBackButtonOptions.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIMenu.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UISearchController.h"
#include "platform/uikit/UITabBar.h"
#include "platform/uikit/UITabBarController.h"
#include "platform/uikit/UITabBarItem.h"
#include "platform/uikit/UIWindow.h"

// The screen option setters on plain platform controllers.

TEST(ScreenOptionSetters, ABadgeReplacesTheTabsDotIndicator) {
    auto first = std::make_shared<UIViewController>();
    auto second = std::make_shared<UIViewController>();
    auto tabs = UITabBarController::create();
    tabs->setViewControllers({first, second}, false);
    auto tabBar = tabs->tabBar();
    auto dot = UIView::create(CGRectMake(0, 0, 6, 6));
    dot->setTag(42);
    tabBar->addSubview(dot);
    // The shared tag 42 links the tab's item to its dot in the tab bar. Nothing else connects the
    // two.
    second->tabBarItem()->setTag(42);

    UIViewControllerCVXOptions::setTabBarItemBadge(*second, std::string("3"));
    EXPECT_EQ(second->tabBarItem()->badgeValue(), std::optional<std::string>("3"));
    EXPECT_FALSE(dot->superview());
    // The item gives up the tag together with the dot, so a later badge no longer points at a
    // removed view.
    EXPECT_EQ(second->tabBarItem()->tag(), -1);

    // A missing value and an empty string both clear the badge. It is set to "1" again in every
    // round, so there is something to clear each time.
    for (const auto& cleared : {std::optional<std::string>(), std::optional<std::string>("")}) {
        UIViewControllerCVXOptions::setTabBarItemBadge(*second, std::string("1"));
        UIViewControllerCVXOptions::setTabBarItemBadge(*second, cleared);
        EXPECT_FALSE(second->tabBarItem()->badgeValue());
    }

    // An item that never had an indicator (tag 0, like the tab bar itself) leaves the tab
    // bar where it is.
    auto container = tabBar->superview();
    // A view's tag is 0 by default, and a search by tag starts with the receiver itself. Looking
    // up tag 0 would therefore find the tab bar, and removing the match would take the whole bar
    // off the screen.
    ASSERT_EQ(first->tabBarItem()->tag(), 0);
    UIViewControllerCVXOptions::setTabBarItemBadge(*first, std::string("new"));
    EXPECT_EQ(tabBar->superview(), container);
    EXPECT_EQ(first->tabBarItem()->badgeValue(), std::optional<std::string>("new"));
}

TEST(ScreenOptionSetters, BlurImageAndSearchBarAreInstalledOnce) {
    auto vc = std::make_shared<UIViewController>();
    // Switching the blur off when none is installed must not create one.
    UIViewControllerCVXOptions::setStatusBarBlur(*vc, false);
    EXPECT_FALSE(vc->view()->viewWithTag(kCVXStatusBarBlurViewTag));
    UIViewControllerCVXOptions::setStatusBarBlur(*vc, true);
    auto blur = vc->view()->viewWithTag(kCVXStatusBarBlurViewTag);
    UIViewControllerCVXOptions::setStatusBarBlur(*vc, true);
    EXPECT_EQ(vc->view()->viewWithTag(kCVXStatusBarBlurViewTag), blur);
    // The count is needed as well, because the lookup by tag returns one match and would hide a
    // duplicate.
    EXPECT_EQ(vc->view()->subviews().size(), 1u);

    auto image = UIImage::systemImageNamed("star");
    ASSERT_TRUE(image);
    UIViewControllerCVXOptions::setBackgroundImage(*vc, image);
    // The image view is expected at the front of the subview list, which places it behind the blur
    // view added earlier.
    auto imageView = std::dynamic_pointer_cast<UIImageView>(vc->view()->subviews().front());
    ASSERT_TRUE(imageView);
    UIViewControllerCVXOptions::setBackgroundImage(*vc, nullptr);
    EXPECT_EQ(imageView->image(), image) << "nil leaves the old image";
    UIViewControllerCVXOptions::setBackgroundImage(*vc, UIImage::systemImageNamed("heart"));
    // A new image goes into the existing image view. A second one would pile up behind the content
    // with every update.
    EXPECT_EQ(std::dynamic_pointer_cast<UIImageView>(vc->view()->subviews().front()), imageView);

    UIViewControllerCVXOptions::setSearchBarWithOptions(vc, std::string("One"), false, false, true, true,
                                                        UIColor::redColor(), nullptr, std::nullopt, 0);
    auto search = vc->navigationItem()->searchController();
    ASSERT_TRUE(search);
    EXPECT_TRUE(search->dimsBackgroundDuringPresentation());
    EXPECT_FALSE(search->hidesNavigationBarDuringPresentation());
    EXPECT_TRUE(vc->navigationItem()->hidesSearchBarWhenScrolling());
    EXPECT_EQ(search->searchBar()->searchBarStyle(), UISearchBarStyle::Prominent);
    EXPECT_FALSE(search->searchResultsUpdater()) << "a plain controller is no results updater";
    // The second call passes different values, but the installed controller stays and its
    // placeholder remains "One". Later calls do not reconfigure an existing search bar.
    UIViewControllerCVXOptions::setSearchBarWithOptions(vc, std::string("Two"), false, true, false, false,
                                                        UIColor::blueColor(), nullptr, std::nullopt, 0);
    EXPECT_EQ(vc->navigationItem()->searchController(), search);
    EXPECT_EQ(search->searchBar()->placeholder(), "One");
    // True keeps an installed search controller, and false detaches it from the navigation item.
    UIViewControllerCVXOptions::setSearchBarVisible(*vc, true);
    EXPECT_TRUE(vc->navigationItem()->searchController());
    UIViewControllerCVXOptions::setSearchBarVisible(*vc, false);
    EXPECT_FALSE(vc->navigationItem()->searchController());
}

TEST(ScreenOptionSetters, AFocusedSearchBarBecomesActiveOnTheNextTurn) {
    auto vc = std::make_shared<UIViewController>();
    auto nav = UINavigationController::create(vc);
    auto window = UIWindow::create();
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    // Work queued by showing the window is run first, so the next turn of the loop covers just
    // what the setter queues.
    NSRunLoop::mainRunLoop().runPending();

    UIViewControllerCVXOptions::setSearchBarWithOptions(vc, std::nullopt, true, true, false, false, nullptr,
                                                        nullptr, std::string("Stop"), 0);
    auto search = vc->navigationItem()->searchController();
    EXPECT_EQ(search->searchBar()->cancelButtonText(), "Stop");
    // Activation is put off to the next turn, so code that runs right after the setter must not
    // expect an active search.
    EXPECT_FALSE(search->isActive());
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_TRUE(search->isActive());
    EXPECT_TRUE(search->searchBar()->isFirstResponder());
    window->setRootViewController(nullptr);
    NSRunLoop::mainRunLoop().runPending();
}

TEST(ScreenOptionSetters, ModalMeansPresentedOrInsideAPresentedContainer) {
    auto root = std::make_shared<UIViewController>();
    auto window = UIWindow::create();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    NSRunLoop::mainRunLoop().runPending();
    // Being the root of a window does not count as modal, and neither does a controller that
    // belongs to nothing, checked next.
    EXPECT_FALSE(UIViewControllerCVXOptions::isModal(*root));
    EXPECT_FALSE(UIViewControllerCVXOptions::isModal(*std::make_shared<UIViewController>()));

    auto inside = std::make_shared<UIViewController>();
    auto nav = UINavigationController::create(inside);
    root->presentViewController(nav, false);
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_TRUE(UIViewControllerCVXOptions::isModal(*nav));
    // The inner controller was not presented itself. It counts as modal because its navigation
    // controller was.
    EXPECT_TRUE(UIViewControllerCVXOptions::isModal(*inside));

    auto pushed = std::make_shared<UIViewController>();
    nav->pushViewController(pushed, false);
    // Membership is looked up at the time of the call, so a controller pushed after the
    // presentation counts too.
    EXPECT_TRUE(UIViewControllerCVXOptions::isModal(*pushed));
    window->setRootViewController(nullptr);
    NSRunLoop::mainRunLoop().runPending();
}

TEST(ScreenOptionSetters, TheBackButtonMenuFollowsEnableMenu) {
    auto menu = UIMenu::menuWithTitle("History", {});
    // Only an explicit false drops the menu. A missing enableMenu behaves like true.
    for (const auto& [options, kept] :
         std::vector<std::pair<ScriptValue, bool>>{{ScriptValue::object(), true},
                                                   {{{"enableMenu", true}}, true},
                                                   {{{"enableMenu", false}}, false}}) {
        auto item = CVXUIBarBackButtonItem::create(CVXBackButtonOptions::create(options));
        // The menu is set after creation, so the item has to apply the option whenever a menu
        // arrives, not just while it is built.
        item->setMenu(menu);
        EXPECT_EQ(item->menu() == menu, kept) << options.dump();
    }
}
