/*
 * Builds a window with tabs, a navigation stack and a presented sheet, and compares its text dump
 * with the expected lines. The first half checks the whole controller dump exactly. The second
 * half changes the bar and the selected tab, then looks for fragments in the longer dump that also
 * holds the views.
 */
#include <gtest/gtest.h>

#include "platform/uikit/UIBarButtonItem.h"
#include "platform/uikit/UIControllerTreeDump.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UITabBarItem.h"
#include "tests/platform/uikit/ControllerTestSupport.h"

namespace {

TEST(ControllerTreeDump, ShowsControllersTheirBarsTabsAndPresentations) {
    auto log = std::make_shared<EventLog>();
    auto home = RecordingViewController::create("Home", log);
    // Only this controller gets an identifier, so only its line may carry an id.
    home->setDumpIdentifier("Component1");
    home->navigationItem()->setRightBarButtonItems(
        {UIBarButtonItem::itemWithTitle("Add", UIBarButtonItemStyle::Plain, nullptr)});
    auto details = RecordingViewController::create("Details", log);
    details->navigationItem()->setHidesBackButton(true);
    auto stack = UINavigationController::create(home);
    // Details now covers Home, which is why Home is the one marked as disappeared within the
    // stack.
    stack->pushViewController(details, false);
    auto settings = RecordingViewController::create("Settings", log);
    settings->tabBarItem()->setBadgeValue("2");
    auto tabs = UITabBarController::create();
    tabs->setViewControllers({stack, settings});
    auto window = showInWindow(tabs);
    auto sheet = RecordingViewController::create("Sheet", log);
    sheet->setModalPresentationStyle(UIModalPresentationStyle::PageSheet);
    // The page sheet leaves the presenter on screen, so the tab controller's line has no
    // disappeared mark.
    tabs->presentViewController(sheet, false);

    // Each level indents by two spaces, and a presented controller is listed after the children of
    // its presenter.
    EXPECT_EQ(UIControllerTreeDump(window),
              "UIWindow level=0 key\n"
              "  UITabBarController selected=0 tabBar=visible\n"
              "    UINavigationController bar=visible tab=\"\"\n"
              "      RecordingViewController id=Component1 title=\"Home\" item=\"Home\" right=[\"Add\"] "
              "[disappeared]\n"
              "      RecordingViewController title=\"Details\" item=\"Details\" hidesBack\n"
              "    RecordingViewController title=\"Settings\" tab=\"Settings\" badge=\"2\" [disappeared]\n"
              "    presented RecordingViewController title=\"Sheet\" style=pageSheet\n");

    stack->setNavigationBarHidden(true);
    // Selecting Settings takes the whole stack off screen, so the mark moves to the navigation
    // controller's own line.
    tabs->setSelectedIndex(1);
    // With true, the dump also includes the views.
    auto text = UIControllerTreeDump(window, true);
    EXPECT_NE(text.find("UINavigationController bar=hidden tab=\"\" [disappeared]"), std::string::npos);
    EXPECT_NE(text.find("selected=1"), std::string::npos);
    // The view tree follows the controllers.
    EXPECT_NE(text.find("UITransitionView frame="), std::string::npos);
    EXPECT_NE(text.find("UITabBarButton"), std::string::npos);
}

}  // namespace
