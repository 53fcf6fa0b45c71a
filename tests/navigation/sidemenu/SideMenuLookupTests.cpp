// How controllers find their side menu and drawer, and how the side menu's options follow
// the centre while a drawer is open.
#include <gtest/gtest.h>

#include <memory>

#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/sidemenu/UIViewController+KXDrawerController.h"
#include "navigation/sidemenu/UIViewController+SideMenuController.h"
#include "platform/uikit/UINavigationController.h"
#include "tests/navigation/sidemenu/SideMenuFixture.h"

namespace {

using SideMenuLookups = SideMenuAppTest;
using UIViewControllerKXDrawerController::kx_drawerController;
using UIViewControllerKXDrawerController::kx_visibleDrawerFrame;
using UIViewControllerSideMenuController::sideMenuController;

}  // namespace

TEST_F(SideMenuLookups, ControllersFindTheirSideMenuDrawerAndSideFrame) {
    auto sideMenu = setSideMenuRoot("{}", true);
    ASSERT_TRUE(sideMenu);
    EXPECT_EQ(sideMenuController(sideMenu), sideMenu) << "a side menu finds itself";
    EXPECT_EQ(sideMenuController(screen("L")), sideMenu);
    EXPECT_EQ(sideMenuController(screen("C")), sideMenu);
    EXPECT_FALSE(sideMenuController(std::make_shared<UIViewController>()));
    EXPECT_FALSE(kx_drawerController(*sideMenu)) << "a drawer is not its own drawer";
    EXPECT_EQ(kx_drawerController(*sideMenu->left()), sideMenu);
    EXPECT_EQ(kx_drawerController(*screen("R")), sideMenu);

    CGRect bounds = sideMenu->view()->bounds();
    double height = bounds.size.height;
    EXPECT_EQ(kx_visibleDrawerFrame(*sideMenu->left()), CGRectMake(0, 0, 280, height));
    EXPECT_EQ(kx_visibleDrawerFrame(*sideMenu->right()), CGRectMake(bounds.size.width - 280, 0, 280, height));
    EXPECT_TRUE(CGRectIsNull(kx_visibleDrawerFrame(*sideMenu->center())));
    EXPECT_TRUE(CGRectIsNull(kx_visibleDrawerFrame(*screen("L")))) << "the side is its wrapper";
    EXPECT_TRUE(CGRectIsNull(kx_visibleDrawerFrame(*std::make_shared<UIViewController>())));

    // A stack as the side: its screens answer for it. The strip across the top takes its
    // height from the side, in the child container that already starts below it.
    auto inner = std::make_shared<UIViewController>();
    sideMenu->setRightDrawerViewController(UINavigationController::create(inner));
    sideMenu->setShowsStatusBarBackgroundView(true);
    EXPECT_EQ(kx_visibleDrawerFrame(*inner), CGRectMake(bounds.size.width - 280, 0, 280, height - 20));
    EXPECT_EQ(sideMenu->childControllerContainerView()->frame(),
              CGRectMake(0, 20, bounds.size.width, height - 20));
}

// A pop in the centre's stack while the left drawer is open changes the side-menu
// settings that the centre decides; the appearance of the screen below applies them.
TEST_F(SideMenuLookups, APopInTheCentreWhileADrawerIsOpenReachesTheSideMenuSettings) {
    ASSERT_EQ(
        setRoot("sideMenu('SM', [center(stack('CS', [component('C1', {sideMenu: {left: {width: 100}}}), "
                "component('C2', {sideMenu: {left: {width: 150}}})])), left(component('L'))])")["value"],
        "SM");
    auto sideMenu = this->sideMenu();
    EXPECT_EQ(sideMenu->maximumLeftDrawerWidth(), 150);
    sideMenu->openDrawerSide(KXDrawerSideLeft, false);
    advance(0.01);
    ASSERT_EQ(sideMenu->openSide(), KXDrawerSideLeft);
    EXPECT_EQ(sideMenu->resolveOptions()->sideMenu->left->width->get(), 150);

    // As the back button does.
    screen("C2")->navigationController()->popViewControllerAnimated(true);
    advance(1);
    ASSERT_EQ(screen("C1")->navigationController()->topViewController(), screen("C1"));
    EXPECT_EQ(sideMenu->resolveOptions()->sideMenu->left->width->get(), 100);
    EXPECT_EQ(sideMenu->maximumLeftDrawerWidth(), 100);
}
