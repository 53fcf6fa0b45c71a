// The drawer's state kept across a relaunch: what goes into the coder under which key, and
// what a fresh drawer makes of it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "navigation/sidemenu/KXDrawerController.h"
#include "platform/foundation/NSCoder.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UIView.h"

namespace {

struct DrawerRestorationCase {
    std::string name;
    KXDrawerSide openSide;
    bool withRight;
    double restoredCenterX;
};

}  // namespace

// The keys are the stored format: a later version of the app reads what this one wrote.
// A fresh drawer takes the controllers found, keeps its own where a key is missing, and
// opens the side at once: no animation, no time on the clock.
TEST(DrawerRestoration, AFreshDrawerTakesBackTheControllersAndTheOpenSide) {
    const DrawerRestorationCase cases[] = {
        {"left open", KXDrawerSideLeft, true, 280},
        {"right open", KXDrawerSideRight, true, -280},
        {"closed, no right drawer", KXDrawerSideNone, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto center = std::make_shared<UIViewController>();
        auto left = std::make_shared<UIViewController>();
        auto right = c.withRight ? std::make_shared<UIViewController>() : nullptr;
        auto saved = KXDrawerController::create(center, left, right);
        if (c.openSide != KXDrawerSideNone) {
            saved->openDrawerSide(c.openSide, false);
            NSRunLoop::mainRunLoop().runPending();
            ASSERT_EQ(saved->openSide(), c.openSide);
        }
        NSCoder coder;
        saved->encodeRestorableStateWithCoder(coder);
        EXPECT_EQ(coder.decodeObjectForKey("KXDrawerCenter"), center);
        EXPECT_EQ(coder.decodeObjectForKey("KXDrawerLeftDrawer"), left);
        EXPECT_EQ(coder.containsValueForKey("KXDrawerRightDrawer"), c.withRight)
            << "a missing drawer is left out";
        EXPECT_EQ(coder.decodeObjectForKey("KXDrawerRightDrawer"), right);
        EXPECT_TRUE(coder.containsValueForKey("KXDrawerOpenSide"));
        EXPECT_EQ(coder.decodeIntegerForKey("KXDrawerOpenSide"), c.openSide);

        auto ownRight = std::make_shared<UIViewController>();
        auto restored = KXDrawerController::create(nullptr, nullptr, ownRight);
        restored->decodeRestorableStateWithCoder(coder);
        EXPECT_EQ(restored->centerViewController(), center);
        EXPECT_EQ(restored->leftDrawerViewController(), left);
        EXPECT_EQ(restored->rightDrawerViewController(), c.withRight ? right : ownRight);
        EXPECT_EQ(center->parentViewController(), restored);
        EXPECT_EQ(left->parentViewController(), restored);
        EXPECT_EQ(center->view()->superview(), restored->centerContainerView());
        EXPECT_FALSE(restored->isAnimatingDrawer());
        EXPECT_TRUE(restored->view()->isUserInteractionEnabled());
        EXPECT_EQ(restored->centerContainerView()->frame().origin.x, c.restoredCenterX) << "in place at once";
        EXPECT_TRUE(restored->centerContainerView()->layer()->animationKeys().empty());
        // The completion of an unanimated open comes on the next turn of the main queue.
        NSRunLoop::mainRunLoop().runPending();
        EXPECT_EQ(restored->openSide(), c.openSide);
        if (auto drawer = restored->sideDrawerViewControllerForSide(c.openSide)) {
            EXPECT_FALSE(drawer->view()->isHidden());
            EXPECT_EQ(drawer->view()->frame().size.width, 280);
        }
    }
}
