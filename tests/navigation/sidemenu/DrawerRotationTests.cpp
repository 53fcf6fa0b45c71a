// The drawer on a launched side menu when the device turns: a pan under way, the look of
// the open side and the centre's shadow.
#include <gtest/gtest.h>

#include <memory>
#include <variant>
#include <vector>

#include "platform/quartz/CAAnimation.h"
#include "platform/quartz/CGPath.h"
#include "platform/uikit/UIGestureDriver.h"
#include "platform/uikit/UIPanGestureRecognizer.h"
#include "tests/navigation/sidemenu/SideMenuFixture.h"

namespace {

using DrawerRotation = SideMenuAppTest;
using DrawerRotationStates = std::vector<UIGestureRecognizerState>;

}  // namespace

// A slow pan a third of the way open, then a turn to landscape: the pan is cancelled (its
// release closes the side), the look that the pan gave the drawer is undone, and the
// shadow's path follows the centre's new size from the old path over the rotation.
TEST_F(DrawerRotation, ATurnCancelsThePanResetsTheLookAndAnimatesTheShadow) {
    auto sideMenu =
        setSideMenuRoot("{sideMenu: {animationType: 'slide-and-scale', left: {openMode: 'pushContent'}}}");
    ASSERT_TRUE(sideMenu);
    auto pan = sideMenu->pan();
    auto states = std::make_shared<DrawerRotationStates>();
    pan->addTarget([states](UIGestureRecognizer& recognizer) { states->push_back(recognizer.state()); });
    auto center = sideMenu->centerContainerView();
    auto drawerView = sideMenu->leftDrawerViewController()->view();
    CGRect portrait = center->bounds();
    CGPathRef portraitPath = center->layer()->shadowPath();
    ASSERT_TRUE(portraitPath);

    UIGestureDriver finger(window());
    ASSERT_TRUE(finger.touchDown(CGPointMake(5, 400)));
    finger.touchMove(CGPointMake(25, 400), 0.05);
    finger.touchMove(CGPointMake(105, 400), 0.05);
    finger.touchMove(CGPointMake(106, 400), 0.2);
    ASSERT_EQ(pan->state(), UIGestureRecognizerState::Changed);
    ASSERT_EQ(sideMenu->openSide(), KXDrawerSideLeft);
    ASSERT_LT(drawerView->alpha(), 0.5) << "the look follows the pan";
    states->clear();

    window()->rotateToInterfaceOrientation(UIInterfaceOrientation::LandscapeLeft, 0.4);
    EXPECT_EQ(*states, DrawerRotationStates{UIGestureRecognizerState::Cancelled});
    EXPECT_TRUE(pan->isEnabled()) << "ready for the next pan";
    EXPECT_EQ(pan->state(), UIGestureRecognizerState::Possible);
    EXPECT_TRUE(sideMenu->isAnimatingDrawer()) << "the cancelled pan closes the side";
    EXPECT_EQ(drawerView->alpha(), 1);
    EXPECT_TRUE(CATransform3DIsIdentity(drawerView->layer()->transform()));

    ASSERT_EQ(center->bounds().size, CGSizeMake(portrait.size.height, portrait.size.width));
    auto layer = center->layer();
    EXPECT_EQ(CGPathGetBoundingBox(layer->shadowPath()), center->bounds());
    auto transition = std::dynamic_pointer_cast<CABasicAnimation>(layer->animationForKey("transition"));
    ASSERT_TRUE(transition);
    EXPECT_EQ(transition->keyPath(), "shadowPath");
    ASSERT_TRUE(std::holds_alternative<CGPathRef>(transition->fromValue()));
    EXPECT_EQ(std::get<CGPathRef>(transition->fromValue()), portraitPath);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(transition->toValue())) << "to the layer's own path";
    EXPECT_DOUBLE_EQ(transition->duration(), 0.4);
    ASSERT_TRUE(transition->timingFunction());
    EXPECT_EQ(transition->timingFunction()->controlPointAtIndex(1), CGPointMake(0.42, 0));
    EXPECT_EQ(transition->timingFunction()->controlPointAtIndex(2), CGPointMake(0.58, 1));

    finger.touchUp();
    advance(0.41);
    EXPECT_FALSE(layer->animationForKey("transition"));
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideNone);
    EXPECT_EQ(*states, DrawerRotationStates{UIGestureRecognizerState::Cancelled}) << "the lift ends nothing";

    // Without a shadow there is no path to animate.
    sideMenu->setShowsShadow(false);
    window()->rotateToInterfaceOrientation(UIInterfaceOrientation::Portrait, 0.4);
    EXPECT_EQ(center->bounds(), portrait);
    EXPECT_FALSE(layer->shadowPath());
    EXPECT_FALSE(layer->animationForKey("transition"));
}
