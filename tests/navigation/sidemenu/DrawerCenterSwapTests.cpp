// The drawer operations that apps call by program: the centre replaced while the drawer
// closes, the toggle and the bounce preview, on the clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/quartz/CAAnimation.h"
#include "tests/navigation/sidemenu/SideMenuFixture.h"

namespace {

using DrawerByProgram = SideMenuAppTest;

// Every completion's flag, in order.
struct DrawerSwapTestCompletions {
    // Shared with the closures that next() hands out, so a completion that runs late still writes
    // to the list the test reads.
    std::shared_ptr<std::vector<bool>> flags = std::make_shared<std::vector<bool>>();
    KXDrawerController::Completion next() {
        // A flag is appended when the completion runs, so the list shows the order in which they
        // fired, not the order in which they were asked for.
        return [flags = flags](bool finished) { flags->push_back(finished); };
    }
};

}  // namespace

// The new centre goes in at once while the drawer is still closing; the end of the close then
// settles its appearance, the open side and the completion. The two steps of the clock bracket
// that end: 280 / 840 is about 0.333 s, so 0.3 s is too early and 0.35 s is past it.
TEST_F(DrawerByProgram, TheCentreSwapsUnderTheClosingDrawer) {
    auto sideMenu = setSideMenuRoot("{sideMenu: {left: {openMode: 'pushContent'}}}");
    ASSERT_TRUE(sideMenu);
    sideMenu->openDrawerSide(KXDrawerSideLeft, false);
    // Even an unanimated open reports its end on a later turn of the main queue, so openSide() is
    // read only after the queue has run.
    advance(0.01);
    ASSERT_EQ(sideMenu->openSide(), KXDrawerSideLeft);
    auto wrapper = sideMenu->center();
    auto replacement = std::make_shared<UIViewController>();
    DrawerSwapTestCompletions done;

    sideMenu->setCenterViewControllerWithCloseAnimation(replacement, true, done.next());
    EXPECT_EQ(sideMenu->centerViewController(), replacement);
    EXPECT_EQ(replacement->view()->superview(), sideMenu->centerContainerView());
    EXPECT_FALSE(wrapper->view()->superview());
    EXPECT_EQ(replacement->appearState(), UIViewControllerAppearState::Appearing);
    // 280 points at 840 points per second.
    advance(0.3);
    EXPECT_TRUE(done.flags->empty());
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideLeft);
    advance(0.05);
    EXPECT_EQ(*done.flags, std::vector<bool>{true});
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideNone);
    EXPECT_EQ(sideMenu->centerContainerView()->frame().origin.x, 0);
    EXPECT_EQ(replacement->appearState(), UIViewControllerAppearState::Appeared);
    EXPECT_EQ(replacement->parentViewController(), sideMenu);

    // Nothing open: the swap is immediate.
    auto next = std::make_shared<UIViewController>();
    sideMenu->setCenterViewControllerWithCloseAnimation(next, true, done.next());
    EXPECT_EQ(sideMenu->centerViewController(), next);
    // The clock has not moved since the call, so the second flag shows that with no side open the
    // completion runs before the call returns.
    EXPECT_EQ(*done.flags, (std::vector<bool>{true, true}));
}

TEST_F(DrawerByProgram, AFullCloseSlidesTheCentreOffSwapsItAndBringsTheNewOneBack) {
    auto sideMenu = setSideMenuRoot("{sideMenu: {left: {openMode: 'pushContent'}}}");
    ASSERT_TRUE(sideMenu);
    double width = sideMenu->view()->bounds().size.width;
    auto center = sideMenu->centerContainerView();
    sideMenu->openDrawerSide(KXDrawerSideLeft, false);
    advance(0.01);
    ASSERT_EQ(center->frame().origin.x, 280);
    auto replacement = std::make_shared<UIViewController>();
    DrawerSwapTestCompletions done;

    sideMenu->setCenterViewControllerWithFullCloseAnimation(replacement, true, done.next());
    EXPECT_TRUE(sideMenu->isAnimatingDrawer());
    // Out to the full width (the frames are the animations' targets): 113 points, held to
    // the 0.15 s floor.
    EXPECT_EQ(center->frame().origin.x, width);
    EXPECT_EQ(sideMenu->left()->view()->frame().size.width, width) << "the drawer widens with it";
    // At 840 points per second the 113 points would take about 0.135 s, less than the floor. The
    // old centre must therefore still be there at 0.14 s and be gone at 0.16 s.
    advance(0.14);
    EXPECT_EQ(sideMenu->centerViewController(), sideMenu->center());
    advance(0.02);
    EXPECT_EQ(sideMenu->centerViewController(), replacement);
    EXPECT_EQ(center->frame().origin.x, 0) << "on its way back";
    // Back after 0.1 s over the whole width at 840 points per second.
    advance(0.1 + width / 840 - 0.02);
    // On a 393-point screen the way back takes about 0.468 s. Counted from the swap at 0.15 s,
    // with the 0.1 s pause, it ends near 0.718 s; the clock now stands near 0.708 s, and the next
    // 0.03 s carries it past the end.
    EXPECT_TRUE(done.flags->empty());
    EXPECT_TRUE(sideMenu->isAnimatingDrawer());
    advance(0.03);
    EXPECT_EQ(*done.flags, std::vector<bool>{true});
    EXPECT_FALSE(sideMenu->isAnimatingDrawer());
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideNone);
    EXPECT_EQ(center->frame().origin.x, 0);
    EXPECT_EQ(sideMenu->left()->view()->frame().size.width, 280);
    EXPECT_EQ(replacement->appearState(), UIViewControllerAppearState::Appeared);
}

TEST_F(DrawerByProgram, ToggleOpensClosesAndRefusesTheOtherSide) {
    // The right drawer has to exist here, so that the refusal below comes from the left side being
    // open and not from a missing drawer.
    auto sideMenu = setSideMenuRoot("{}", true);
    ASSERT_TRUE(sideMenu);
    DrawerSwapTestCompletions done;
    sideMenu->toggleDrawerSide(KXDrawerSideLeft, false, done.next());
    advance(0.01);
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideLeft);
    // A refused toggle still calls its completion, with false. Its flag lands between the two true
    // ones, so it fired before the last close ended.
    sideMenu->toggleDrawerSide(KXDrawerSideRight, false, done.next());
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideLeft);
    sideMenu->toggleDrawerSide(KXDrawerSideLeft, false, done.next());
    advance(0.01);
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideNone);
    EXPECT_EQ(*done.flags, (std::vector<bool>{true, false, true}));
}

// The centre shakes toward the drawer for 0.8 s; the drawer appears and disappears and
// the side stays closed.
TEST_F(DrawerByProgram, TheBouncePreviewShakesTheCentreAndLeavesTheSideClosed) {
    auto sideMenu = setSideMenuRoot();
    ASSERT_TRUE(sideMenu);
    // Takes the events of the launch out of the way, so that the list compared at the end holds
    // the preview's own appearances alone.
    appearances();
    DrawerSwapTestCompletions done;
    sideMenu->bouncePreviewForDrawerSide(KXDrawerSideRight, done.next());
    EXPECT_EQ(*done.flags, std::vector<bool>{false}) << "no right drawer";

    sideMenu->bouncePreviewForDrawerSide(KXDrawerSideLeft, done.next());
    auto layer = sideMenu->centerContainerView()->layer();
    auto shake = std::dynamic_pointer_cast<CAKeyframeAnimation>(layer->animationForKey("bouncing"));
    ASSERT_TRUE(shake);
    EXPECT_EQ(shake->keyPath(), "position.x");
    EXPECT_DOUBLE_EQ(shake->duration(), 0.8);
    ASSERT_EQ(shake->values().size(), 32u);
    // The values are absolute positions of the layer, not offsets, so they are measured from the
    // resting middle of the centre. With a width of 393 that is 196.5, which makes the two values
    // checked 246.5 and 221.5.
    double mid = CGRectGetMidX(sideMenu->centerContainerView()->bounds());
    EXPECT_DOUBLE_EQ(std::get<double>(shake->values()[7]), mid + 50) << "the full distance toward the drawer";
    EXPECT_DOUBLE_EQ(std::get<double>(shake->values()[20]), mid + 25);
    advance(0.79);
    EXPECT_EQ(done.flags->size(), 1u);
    advance(0.02);
    EXPECT_EQ(*done.flags, (std::vector<bool>{false, true}));
    EXPECT_FALSE(layer->animationForKey("bouncing"));
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideNone);
    EXPECT_EQ(appearances(), (std::vector<std::string>{"ComponentDidAppear L", "ComponentDidDisappear L"}));

    sideMenu->openDrawerSide(KXDrawerSideLeft, false);
    advance(0.01);
    sideMenu->bouncePreviewForDrawerSide(KXDrawerSideLeft, done.next());
    // Read without moving the clock: the refusal is reported during the call itself.
    EXPECT_EQ(done.flags->back(), false) << "refused while a side is open";
}
