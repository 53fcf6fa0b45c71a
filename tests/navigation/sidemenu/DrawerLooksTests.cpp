// The per-side chooser of drawer looks and the drawn menu button.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "navigation/sidemenu/KXDrawerBarButtonItem.h"
#include "navigation/sidemenu/KXExampleDrawerVisualStateManager.h"
#include "platform/quartz/CGImage.h"
#include "platform/uikit/UIImage.h"

namespace {

// Applies drawer looks directly to a bare drawer made of three plain controllers, without an app,
// a window or a clock. Tests set a type on the shared chooser, run the block it gives for a side
// at a chosen percent, and read the result from the layer of that side's view. The chooser
// outlives each test, so its types are put back afterwards.
class DrawerLooks : public testing::Test {
protected:
    void SetUp() override {
        drawer = KXDrawerController::create(std::make_shared<UIViewController>(),
                                            std::make_shared<UIViewController>(),
                                            std::make_shared<UIViewController>());
    }
    void TearDown() override { KXExampleDrawerVisualStateManager::sharedManager() = {}; }
    // The left drawer's look at the percent, with the chooser's left type.
    std::shared_ptr<CALayer> leftLook(KXDrawerAnimationType type, double percent) {
        auto& chooser = KXExampleDrawerVisualStateManager::sharedManager();
        chooser.leftDrawerAnimationType = type;
        // The type is set before the block is asked for, and the block changes the drawer's view
        // directly, so the layer returned below already carries the look.
        chooser.drawerVisualStateBlockForDrawerSide(KXDrawerSideLeft)(*drawer, KXDrawerSideLeft, percent);
        return drawer->leftDrawerViewController()->view()->layer();
    }
    std::shared_ptr<KXDrawerController> drawer;
};

}  // namespace

// A closed 280-point left drawer under each look.
TEST_F(DrawerLooks, TheChooserGivesEachSideTheLookOfItsType) {
    auto& chooser = KXExampleDrawerVisualStateManager::sharedManager();
    // These defaults hold only while no earlier test has left its own types in the shared chooser,
    // which is why TearDown() resets it.
    EXPECT_EQ(chooser.leftDrawerAnimationType, KXDrawerAnimationTypeParallax);
    EXPECT_EQ(chooser.rightDrawerAnimationType, KXDrawerAnimationTypeParallax);
    struct Case {
        KXDrawerAnimationType type;
        double shift;  // the drawer's shift along x when closed
    } cases[] = {
        {KXDrawerAnimationTypeSlide, -280},
        {KXDrawerAnimationTypeParallax, -140},
        {KXDrawerAnimationTypeSlideAndScale, 50},
        {KXDrawerAnimationTypeNone, 0},
    };
    // The same drawer goes through the looks one after another, so each shift also shows that a
    // look replaces the previous transform instead of adding to it: -140 after -280, not -420.
    for (const auto& c : cases) EXPECT_NEAR(leftLook(c.type, 0)->transform().m41, c.shift, 1e-9) << c.type;
    EXPECT_EQ(leftLook(KXDrawerAnimationTypeSwingingDoor, 0)->anchorPoint(), CGPointMake(1, 0.5));

    // Any other type only stretches a drawer pulled past its width, from its outer edge.
    auto stretched = leftLook(static_cast<KXDrawerAnimationType>(9), 1.1);
    EXPECT_DOUBLE_EQ(stretched->transform().m11, 1.1);
    // Stretching 280 points by 1.1 adds 28, and half of that is 14. The shift is scaled as well,
    // so m41 is 14 * 1.1 = 15.4.
    EXPECT_NEAR(stretched->transform().m41, 0.05 * 280 * 1.1, 1e-9);
    EXPECT_TRUE(CATransform3DIsIdentity(leftLook(static_cast<KXDrawerAnimationType>(9), 0.5)->transform()));

    // The right side keeps its own type.
    chooser.rightDrawerAnimationType = KXDrawerAnimationTypeSlide;
    // The left type is still 9, which would not move a closed drawer; a shift of 280 can only come
    // from the right side's own type.
    chooser.drawerVisualStateBlockForDrawerSide(KXDrawerSideRight)(*drawer, KXDrawerSideRight, 0);
    EXPECT_NEAR(drawer->rightDrawerViewController()->view()->layer()->transform().m41, 280, 1e-9);
}

TEST(DrawerBarButtonItem, ShowsThreeWhiteBarsOnATransparentSquareAndRunsItsAction) {
    int pressed = 0;
    auto item = KXDrawerBarButtonItem::create([&pressed](const auto&) { ++pressed; });
    auto image = item->image();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), CGSizeMake(26, 26));
    auto pixels = image->CGImage();
    ASSERT_TRUE(pixels);
    double scale = image->scale();
    auto at = [&](double x, double y) {
        // Callers give points while the bitmap is addressed in pixels, so the image's scale
        // converts them; the cast drops a fraction, and at scale 1 a y of 10.5 reads row 10.
        return pixels->pixelAt(static_cast<size_t>(x * scale), static_cast<size_t>(y * scale));
    };
    for (double y : {8.0, 13.0, 18.0}) {
        EXPECT_EQ(at(13, y), (CGPixel{255, 255, 255, 255})) << y;
        EXPECT_EQ(at(2, y).alpha, 0) << "left of the bars, " << y;
    }
    EXPECT_EQ(at(13, 10.5).alpha, 0) << "between the bars";
    item->action()(item);
    EXPECT_EQ(pressed, 1);
}
