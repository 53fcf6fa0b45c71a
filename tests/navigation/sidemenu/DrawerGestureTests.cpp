// The drawer's gestures on a launched side menu (a 393-point screen), driven by synthetic
// touches: the callbacks an app may set, the centre's overlay during push-mode pans, the
// fling rule at the end of a pan, and a side whose width came as 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/UIGestureDriver.h"
#include "platform/uikit/UIPanGestureRecognizer.h"
#include "platform/uikit/UITapGestureRecognizer.h"
#include "platform/uikit/UITouch.h"
#include "tests/navigation/sidemenu/SideMenuFixture.h"

namespace {

using DrawerGestures = SideMenuAppTest;

// What the callbacks heard, as "start pan", "done tap" and so on.
std::shared_ptr<std::vector<std::string>> drawerGestureTestListen(KXDrawerController& drawer) {
    auto heard = std::make_shared<std::vector<std::string>>();
    KXDrawerController* raw = &drawer;
    auto name = [raw](const std::shared_ptr<UIGestureRecognizer>& recognizer) {
        return recognizer == raw->pan() ? "pan" : recognizer == raw->tap() ? "tap" : "other";
    };
    drawer.setGestureStartBlock([heard, name](KXDrawerController&, const auto& recognizer) {
        heard->push_back(std::string("start ") + name(recognizer));
    });
    drawer.setGestureCompletionBlock([heard, name](KXDrawerController&, const auto& recognizer) {
        heard->push_back(std::string("done ") + name(recognizer));
    });
    return heard;
}

using Heard = std::vector<std::string>;

}  // namespace

TEST_F(DrawerGestures, CallbacksHearThePanAndTheTapWhenTheirAnimationsEnd) {
    auto sideMenu = setSideMenuRoot();
    ASSERT_TRUE(sideMenu);
    auto heard = drawerGestureTestListen(*sideMenu);
    UIGestureDriver finger(window());

    // From the bezel, above the content, released fast: the final animation takes 0.25 s.
    ASSERT_TRUE(finger.touchDown(CGPointMake(5, 400)));
    for (int i = 1; i <= 7; ++i) finger.touchMove(CGPointMake(5 + 20 * i, 400), 0.03);
    EXPECT_EQ(*heard, Heard{"start pan"});
    finger.touchUp();
    advance(0.24);
    EXPECT_EQ(*heard, Heard{"start pan"});
    advance(0.02);
    EXPECT_EQ(*heard, (Heard{"start pan", "done pan"}));
    ASSERT_EQ(sideMenu->openSide(), KXDrawerSideLeft);

    // A tap beside the drawer closes it at the side's speed: 280 points in a third of a second.
    heard->clear();
    ASSERT_TRUE(finger.tap(CGPointMake(350, 400)));
    AppScriptDriver::fence();
    advance(0.3);
    EXPECT_TRUE(heard->empty());
    advance(0.05);
    EXPECT_EQ(*heard, Heard{"done tap"});
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideNone);
}

// The custom bit lets the app's touch test open from anywhere; without the bit the test is
// never asked.
TEST_F(DrawerGestures, TheCustomBitAsksTheAppsTouchTest) {
    auto sideMenu = setSideMenuRoot();
    ASSERT_TRUE(sideMenu);
    auto asked = std::make_shared<int>(0);
    sideMenu->setGestureShouldRecognizeTouchBlock([asked](KXDrawerController& drawer,
                                                          const std::shared_ptr<UIGestureRecognizer>&,
                                                          const UITouch& touch) {
        ++*asked;
        return touch.locationInView(drawer.childControllerContainerView()).x > 100;
    });
    UIGestureDriver finger(window());
    finger.pan(CGPointMake(150, 400), CGPointMake(350, 400), 10, 0.3);
    advance(0.3);
    EXPECT_EQ(*asked, 0) << "the bezel-only mask has no custom bit";
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideNone);

    sideMenu->setOpenDrawerGestureModeMask(KXOpenDrawerGestureModeCustom);
    finger.pan(CGPointMake(50, 400), CGPointMake(250, 400), 10, 0.3);
    advance(0.3);
    EXPECT_GT(*asked, 0);
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideNone) << "the test refused a touch at x 50";
    finger.pan(CGPointMake(150, 400), CGPointMake(350, 400), 10, 0.3);
    advance(0.3);
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideLeft);
}

// In push mode the centre's own overlay follows the visible part; a release faster than
// 200 points per second goes the way it was flung at no less than 400 points per second.
TEST_F(DrawerGestures, APushModePanShowsTheCentreOverlayAndAFlingGoesItsWay) {
    auto sideMenu = setSideMenuRoot("{sideMenu: {left: {openMode: 'pushContent'}}}");
    ASSERT_TRUE(sideMenu);
    auto center = sideMenu->centerContainerView();
    UIGestureDriver finger(window());

    ASSERT_TRUE(finger.touchDown(CGPointMake(5, 400)));
    finger.touchMove(CGPointMake(25, 400), 0.05);
    finger.touchMove(CGPointMake(145, 400), 0.05);
    EXPECT_EQ(center->frame().origin.x, 140);
    EXPECT_DOUBLE_EQ(center->overlayView()->alpha(), 0.5);
    EXPECT_EQ(center->subviews().back(), center->overlayView()) << "on top of the centre screen";
    EXPECT_FALSE(center->overlayView()->isUserInteractionEnabled());
    // Back 15 points in 0.05 s: 300 points per second to the left closes, at the floor
    // speed of 400: the 125 points left take 0.3125 s.
    finger.touchMove(CGPointMake(130, 400), 0.05);
    finger.touchUp();
    AppScriptDriver::fence();
    advance(0.30);
    EXPECT_TRUE(sideMenu->isAnimatingDrawer());
    advance(0.02);
    EXPECT_FALSE(sideMenu->isAnimatingDrawer());
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideNone);
    EXPECT_EQ(center->frame().origin.x, 0);

    // A fling to the right at 1000 points per second opens at that speed: 160 points in
    // 0.16 s, then the bounce of a pan's opening.
    ASSERT_TRUE(finger.touchDown(CGPointMake(5, 400)));
    finger.touchMove(CGPointMake(25, 400), 0.05);
    finger.touchMove(CGPointMake(105, 400), 0.05);
    finger.touchMove(CGPointMake(125, 400), 0.02);
    EXPECT_EQ(center->frame().origin.x, 120);
    finger.touchUp();
    AppScriptDriver::fence();
    advance(0.15);
    EXPECT_TRUE(sideMenu->isAnimatingDrawer());
    advance(0.02);
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideLeft);
    EXPECT_EQ(center->frame().origin.x, 280 + 15);
    EXPECT_DOUBLE_EQ(center->overlayView()->alpha(), 1);
}

// A side whose width came as 0 still pans: the centre gives way by the rubber band alone,
// every frame stays a number, and the next pan is heard again.
TEST_F(DrawerGestures, ASideOfWidthZeroPansWithoutLosingNumbersOrTouches) {
    auto sideMenu =
        setSideMenuRoot("{sideMenu: {left: {openMode: 'pushContent', width: 0, animationVelocity: 0}}}");
    ASSERT_TRUE(sideMenu);
    ASSERT_EQ(sideMenu->maximumLeftDrawerWidth(), 0);
    auto heard = drawerGestureTestListen(*sideMenu);
    auto center = sideMenu->centerContainerView();
    UIGestureDriver finger(window());
    for (int round = 0; round < 2; ++round) {
        finger.pan(CGPointMake(5, 400), CGPointMake(105, 400), 5, 0.5);
        AppScriptDriver::fence();
        CGRect frame = center->frame();
        EXPECT_TRUE(std::isfinite(frame.origin.x) && std::isfinite(frame.size.width)) << round;
        EXPECT_TRUE(std::isfinite(center->overlayView()->alpha())) << round;
        advance(1);
        EXPECT_FALSE(sideMenu->isAnimatingDrawer()) << round;
        EXPECT_TRUE(sideMenu->view()->isUserInteractionEnabled()) << round;
        EXPECT_EQ(center->frame().origin.x, 0) << round;
        sideMenu->closeDrawerAnimated(false);
        advance(0.01);
    }
    EXPECT_EQ(std::count(heard->begin(), heard->end(), "start pan"), 2);
    EXPECT_EQ(std::count(heard->begin(), heard->end(), "done pan"), 2);
}
