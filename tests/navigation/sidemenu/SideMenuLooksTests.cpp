// The looks of a launched side menu's drawers (a 393-point screen): the stretch and the
// bounce past the open width, and the animation types a script picks.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/uikit/UIGestureDriver.h"
#include "tests/navigation/sidemenu/SideMenuFixture.h"

namespace {

using SideMenuLooks = SideMenuAppTest;

constexpr double kScreenWidth = 393;

}  // namespace

// Pulled past its width in push mode, a drawer is stretched toward the centre, and the
// bounce that ends the pan stretches it by 15 points more: its outer edge stays at the
// screen's edge throughout.
TEST_F(SideMenuLooks, TheStretchAndTheBounceKeepTheOuterEdgeInPlace) {
    struct Case {
        const char* name;
        KXDrawerSide side;
        double from, to;  // the finger's x
    } cases[] = {
        {"left", KXDrawerSideLeft, 5, 385},
        {"right", KXDrawerSideRight, 388, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sideMenu = setSideMenuRoot(
            "{sideMenu: {left: {openMode: 'pushContent', width: 100}, right: {openMode: 'pushContent', "
            "width: 100}}}",
            true);
        ASSERT_TRUE(sideMenu);
        auto layer = sideMenu->sideDrawerViewControllerForSide(c.side)->view()->layer();
        // The edge of the drawer that lies at the screen's edge.
        auto outerEdge = [&] {
            CGRect frame = layer->frame();
            return c.side == KXDrawerSideLeft ? CGRectGetMinX(frame) : CGRectGetMaxX(frame);
        };
        double screenEdge = c.side == KXDrawerSideLeft ? 0 : kScreenWidth;

        UIGestureDriver finger(window());
        ASSERT_TRUE(finger.touchDown(CGPointMake(c.from, 400)));
        finger.touchMove(CGPointMake(c.from + (c.to > c.from ? 20 : -20), 400), 0.05);
        finger.touchMove(CGPointMake(c.to, 400), 0.05);
        ASSERT_EQ(sideMenu->openSide(), c.side);
        ASSERT_GT(std::fabs(sideMenu->centerContainerView()->frame().origin.x), 110)
            << "pulled more than a tenth past the width";
        EXPECT_DOUBLE_EQ(layer->transform().m11, 1.1) << "the stretch stops at a tenth";
        EXPECT_NEAR(layer->frame().size.width, 110, 1e-9);
        EXPECT_NEAR(outerEdge(), screenEdge, 1e-9);

        finger.touchUp();
        AppScriptDriver::fence();
        advance(KXDrawerController::kMinimumAnimationDuration + 0.001);
        ASSERT_FALSE(sideMenu->isAnimatingDrawer());
        EXPECT_DOUBLE_EQ(layer->transform().m11, 1.15) << "the bounce: 15 points on a 100-point drawer";
        EXPECT_NEAR(layer->frame().size.width, 115, 1e-9);
        EXPECT_NEAR(outerEdge(), screenEdge, 1e-9);
        advance(0.151);
        EXPECT_TRUE(CATransform3DIsIdentity(layer->transform())) << "back after the bounce";
        EXPECT_NEAR(outerEdge(), screenEdge, 1e-9);
        advance(0.151);
    }
}

// The look a script picks, at two points of an opening: the drawer's shift, scale, turn and
// transparency. W is 280.
TEST_F(SideMenuLooks, TheAnimationTypesShapeTheDrawerAsItOpens) {
    struct Case {
        const char* type;
        KXDrawerSide side;
        double percent;
        double m11, m13, m14, m34, m41;  // transform entries
        double alpha;
    } cases[] = {
        // Parallax with factor 2: W/2 off its place closed, W/4 half open, toward the edge.
        {"parallax", KXDrawerSideLeft, 0, 1, 0, 0, 0, -140, 1},
        {"parallax", KXDrawerSideLeft, 0.5, 1, 0, 0, 0, -70, 1},
        {"parallax", KXDrawerSideRight, 0.5, 1, 0, 0, 0, 70, 1},
        // Slide: with the centre, the whole width off its place closed.
        {"slide", KXDrawerSideLeft, 0.5, 1, 0, 0, 0, -140, 1},
        // Slide and scale: 0.9 and 50 points toward the centre closed, transparent; half
        // way at half.
        {"slide-and-scale", KXDrawerSideLeft, 0, 0.9, 0, 0, 0, 50, 0},
        {"slide-and-scale", KXDrawerSideLeft, 0.5, 0.95, 0, 0, 0, 25, 0.5},
        {"slide-and-scale", KXDrawerSideRight, 0.5, 0.95, 0, 0, 0, -25, 0.5},
        // The door: turned a quarter about its inner edge closed and shifted W/2 out, an
        // eighth half open; seen in perspective from 1000 points (the turn moves the
        // perspective entry -0.001 into m14 and m34 by its sine and cosine). The entries
        // are those of the turn, then the shift: m11 = cos a + 0.001 sin a * shift.
        {"door", KXDrawerSideLeft, 0, 0.14, 1, -0.001, 0, -140, 1},
        {"door", KXDrawerSideLeft, 0.5, M_SQRT1_2, M_SQRT1_2, -0.001 * M_SQRT1_2, -0.001 * M_SQRT1_2, 0, 1},
        {"door", KXDrawerSideRight, 0.5, M_SQRT1_2, -M_SQRT1_2, 0.001 * M_SQRT1_2, -0.001 * M_SQRT1_2, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.side == KXDrawerSideLeft ? " left " : " right ") +
                     std::to_string(c.percent));
        auto sideMenu = setSideMenuRoot(std::string("{sideMenu: {animationType: '") + c.type + "'}}", true);
        ASSERT_TRUE(sideMenu);
        ASSERT_TRUE(sideMenu->drawerVisualState());
        sideMenu->drawerVisualState()(*sideMenu, c.side, c.percent);
        auto view = sideMenu->sideDrawerViewControllerForSide(c.side)->view();
        const CATransform3D& t = view->layer()->transform();
        EXPECT_NEAR(t.m11, c.m11, 1e-9);
        EXPECT_NEAR(t.m13, c.m13, 1e-9);
        EXPECT_NEAR(t.m14, c.m14, 1e-9);
        EXPECT_NEAR(t.m34, c.m34, 1e-9);
        EXPECT_NEAR(t.m41, c.m41, 1e-9);
        EXPECT_NEAR(view->alpha(), c.alpha, 1e-9);
        if (std::string(c.type) == "slide-and-scale") {
            EXPECT_NEAR(t.m22, c.m11, 1e-9);
            EXPECT_NEAR(t.m33, c.m11, 1e-9);
        }
        if (std::string(c.type) == "door") {
            EXPECT_EQ(view->layer()->anchorPoint(), CGPointMake(c.side == KXDrawerSideLeft ? 1 : 0, 0.5))
                << "it turns about its inner edge";
            EXPECT_TRUE(view->layer()->shouldRasterize());
        }
    }
}
