/*
 * Builds side menus from script layouts and checks what the drawer does on a timed clock. A
 * typical test sets a root, changes it through merged options, direct calls or a driven finger,
 * moves time on with advance, and then reads frames, the open side and the screens' appearance
 * events. Timings are checked in pairs, once just before a movement should end and once just
 * after, so a change of speed or width breaks them on either side. Reading appearances also
 * empties the list, which is why some calls drop the result: the next comparison then sees only
 * what the following step caused.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "navigation/core/CVXReactView.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/sidemenu/CVXSideMenuPresenter.h"
#include "platform/uikit/UIGestureDriver.h"
#include "platform/uikit/UIPanGestureRecognizer.h"
#include "platform/uikit/UITapGestureRecognizer.h"
#include "tests/navigation/sidemenu/SideMenuFixture.h"

namespace {

using SideMenu = SideMenuAppTest;

// Compares by pointer, so it asks whether this very recognizer object is attached to the view;
// another recognizer of the same kind does not count.
bool sideMenuTestHasRecognizer(const std::shared_ptr<UIView>& view,
                               const std::shared_ptr<UIGestureRecognizer>& recognizer) {
    for (const auto& r : view->gestureRecognizers())
        if (r == recognizer)
            return true;
    return false;
}

}  // namespace

TEST_F(SideMenu, SetRootBuildsTheDrawerWithItsSidesAndTheDefaults) {
    auto sideMenu = setSideMenuRoot();
    ASSERT_TRUE(sideMenu);
    ASSERT_TRUE(sideMenu->center() && sideMenu->left());
    // The default layout has no right side, so right() is null here; tests that need one pass true
    // as the second argument of setSideMenuRoot.
    EXPECT_FALSE(sideMenu->right());
    EXPECT_EQ(sideMenu->center()->child(), screen("C"));
    EXPECT_EQ(sideMenu->left()->child(), screen("L"));
    EXPECT_EQ(sideMenu->centerViewController(), sideMenu->center());
    EXPECT_EQ(sideMenu->leftDrawerViewController(), sideMenu->left());
    EXPECT_EQ(sideMenu->getCurrentChild(), sideMenu->center());
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideNone);
    // Both screens are rendered and mounted; only the centre shows.
    ASSERT_TRUE(screen("C")->reactView() && screen("C")->reactView()->isMounted());
    ASSERT_TRUE(screen("L")->reactView() && screen("L")->reactView()->isMounted());
    EXPECT_TRUE(sideMenu->left()->view()->isHidden());
    EXPECT_EQ(screen("C")->view()->superview(), sideMenu->center()->view());

    EXPECT_EQ(sideMenu->maximumLeftDrawerWidth(), 280);
    EXPECT_EQ(sideMenu->maximumRightDrawerWidth(), 0) << "no right drawer";
    EXPECT_EQ(sideMenu->animationVelocityLeft(), 840);
    EXPECT_EQ(sideMenu->leftDrawerOpenMode(), KXDrawerOpenModeAboveContent);
    EXPECT_EQ(sideMenu->rightDrawerOpenMode(), KXDrawerOpenModeAboveContent);
    EXPECT_EQ(sideMenu->openDrawerGestureModeMask(), 8u);
    EXPECT_EQ(sideMenu->closeDrawerGestureModeMask(), 254u);
    EXPECT_FALSE(sideMenu->view()->backgroundColor());
    EXPECT_EQ(sideMenu->view()->accessibilityIdentifier(), "SideMenuContainer");
    EXPECT_TRUE(sideMenuTestHasRecognizer(sideMenu->view(), sideMenu->pan()));
    EXPECT_TRUE(sideMenuTestHasRecognizer(sideMenu->view(), sideMenu->tap()));
    auto events = appearances();
    EXPECT_NE(std::find(events.begin(), events.end(), "ComponentDidAppear C"), events.end());
    // The left screen is already mounted at this point, so mounting alone must not count as
    // appearing: a hidden drawer's screen has to stay silent until its side opens.
    EXPECT_EQ(std::find(events.begin(), events.end(), "ComponentDidAppear L"), events.end());
}

// A merge with visible opens the side once, on the clock, and the value is used up: a later
// appearance of a screen does not open it again.
TEST_F(SideMenu, VisibleByMergeOpensAndClosesAboveTheContentOnceWithItsDuration) {
    auto sideMenu = setSideMenuRoot();
    ASSERT_TRUE(sideMenu);
    appearances();
    auto drawerView = sideMenu->left()->view();
    double screenWidth = sideMenu->view()->bounds().size.width;

    merge("C", "{sideMenu: {left: {visible: true}}}");
    // 280 points at 840 points per second: a third of a second.
    EXPECT_TRUE(sideMenu->isAnimatingDrawer());
    // Touches are off for the length of the movement and must come back at its end, checked
    // further down; if they stayed off, the drawer could no longer be closed by hand.
    EXPECT_FALSE(sideMenu->view()->isUserInteractionEnabled());
    EXPECT_FALSE(drawerView->isHidden());
    // The opening ends at 0.333 s, so 0.3 falls before it and 0.35 after it. While an animated
    // opening runs the open side is still none; it changes only when the movement ends.
    advance(0.3);
    EXPECT_TRUE(sideMenu->isAnimatingDrawer());
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideNone);
    advance(0.05);
    EXPECT_FALSE(sideMenu->isAnimatingDrawer());
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideLeft);
    EXPECT_EQ(sideMenu->getCurrentChild(), sideMenu->left());
    EXPECT_EQ(drawerView->frame().origin.x, 0);
    EXPECT_EQ(drawerView->frame().size.width, 280);
    EXPECT_EQ(sideMenu->centerContainerView()->frame().origin.x, 0) << "above the content: the centre stays";
    ASSERT_TRUE(sideMenu->centerContentOverlay());
    EXPECT_DOUBLE_EQ(sideMenu->centerContentOverlay()->alpha(), 0.5);
    EXPECT_EQ(appearances(), std::vector<std::string>{"ComponentDidAppear L"});
    EXPECT_TRUE(sideMenu->view()->isUserInteractionEnabled());

    // The stored value is consumed: an appearance pass leaves the drawer as the user left it.
    sideMenu->closeDrawerAnimated(false);
    advance(0.01);
    ASSERT_EQ(sideMenu->openSide(), KXDrawerSideNone);
    // Applies the resolved options by hand, as a later pass would. Had the merged visible value
    // stayed stored, this call would open the drawer again, and the full second that follows is
    // long enough for such an opening to finish and be seen.
    sideMenu->presenter()->applyOptions(sideMenu->resolveOptions());
    advance(1);
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideNone);
    appearances();

    merge("C", "{sideMenu: {left: {visible: true}}}");
    advance(0.4);
    ASSERT_EQ(sideMenu->openSide(), KXDrawerSideLeft);
    appearances();
    // The merge goes to the left screen this time, not the centre's: a screen inside the open
    // drawer can close the drawer it sits in.
    merge("L", "{sideMenu: {left: {visible: false}}}");
    advance(0.3);
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideLeft) << "closing takes a third of a second too";
    advance(0.05);
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideNone);
    // Closed means exactly one width off the left edge, and hidden as well. The dimming view is
    // taken out of the hierarchy but the side menu still holds it, so only its superview is null.
    EXPECT_EQ(drawerView->frame().origin.x, -280);
    EXPECT_TRUE(drawerView->isHidden());
    EXPECT_FALSE(sideMenu->centerContentOverlay()->superview());
    EXPECT_EQ(appearances(), std::vector<std::string>{"ComponentDidDisappear L"});
    (void)screenWidth;
}

TEST_F(SideMenu, PushModeMovesTheCentreByTheWidthAndARightSideOpensFromTheOtherEdge) {
    auto sideMenu = setSideMenuRoot(
        "{sideMenu: {left: {openMode: 'pushContent', width: 200}, right: {width: 100, animationVelocity: "
        "500}}}",
        true);
    ASSERT_TRUE(sideMenu);
    EXPECT_EQ(sideMenu->leftDrawerOpenMode(), KXDrawerOpenModePushContent);
    // The given width replaces the default 280, and the screen inside the drawer is laid out to
    // the same 200 points.
    EXPECT_EQ(sideMenu->maximumLeftDrawerWidth(), 200);
    EXPECT_EQ(screen("L")->view()->frame().size.width, 200);
    double screenWidth = sideMenu->view()->bounds().size.width;

    // 200 points at 840 points per second.
    merge("C", "{sideMenu: {left: {visible: true}}}");
    // 200 / 840 is about 0.238 s, so the checks fall at 0.228 s and 0.248 s.
    advance(200.0 / 840 - 0.01);
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideNone);
    advance(0.02);
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideLeft);
    EXPECT_EQ(sideMenu->centerContainerView()->frame().origin.x, 200);
    EXPECT_EQ(sideMenu->visibleLeftDrawerWidth(), 200);

    // A wider left side while it is open moves the centre along at once.
    merge("C", "{sideMenu: {left: {width: 260}}}");
    // No advance comes between the merge and this check: with the side already open, the new width
    // is applied without an animation.
    EXPECT_EQ(sideMenu->centerContainerView()->frame().origin.x, 260);
    EXPECT_EQ(screen("L")->view()->frame().size.width, 260);
    merge("C", "{sideMenu: {left: {visible: false}}}");
    // The drawer is 260 wide by now, so closing takes 260 / 840, about 0.31 s, and 0.4 covers it.
    advance(0.4);
    ASSERT_EQ(sideMenu->openSide(), KXDrawerSideNone);
    EXPECT_EQ(sideMenu->centerContainerView()->frame().origin.x, 0);

    // The right side, above the content at its own speed: 100 points at 500 per second.
    merge("C", "{sideMenu: {right: {visible: true}}}");
    // 100 / 500 is 0.2 s, checked at 0.19 and 0.21. At the left side's 840 the opening would be
    // over after 0.12 s and the first check would fail, so this also proves that each side keeps
    // its own speed.
    advance(0.19);
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideNone);
    advance(0.02);
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideRight);
    // A right drawer is placed by its left edge: on a 393-point screen, 393 - 100 puts it at 293.
    EXPECT_EQ(sideMenu->right()->view()->frame().origin.x, screenWidth - 100);
    EXPECT_EQ(sideMenu->getCurrentChild(), sideMenu->right());
}

TEST_F(SideMenu, EnabledFlagsAndAnimationTypeFromMerges) {
    auto sideMenu = setSideMenuRoot("{sideMenu: {animationType: 'parallax'}}", true);
    ASSERT_TRUE(sideMenu);
    EXPECT_TRUE(sideMenu->drawerVisualState());
    merge("C", "{sideMenu: {left: {enabled: false}}}");
    EXPECT_FALSE(sideMenu->leftSideEnabled());
    // One pan recognizer serves both sides, so it must stay attached while either side is enabled.
    // It goes when the second side is disabled too, and enabling one side brings it back; the tap
    // recognizer stays attached even with both sides disabled.
    EXPECT_TRUE(sideMenuTestHasRecognizer(sideMenu->view(), sideMenu->pan()));
    merge("C", "{sideMenu: {right: {enabled: false}}}");
    EXPECT_FALSE(sideMenuTestHasRecognizer(sideMenu->view(), sideMenu->pan())) << "no side may pan";
    EXPECT_TRUE(sideMenuTestHasRecognizer(sideMenu->view(), sideMenu->tap()));
    merge("C", "{sideMenu: {left: {enabled: true}}}");
    EXPECT_TRUE(sideMenuTestHasRecognizer(sideMenu->view(), sideMenu->pan()));

    // Parallax with factor 2: half the width off its place at the start of an opening.
    sideMenu->setLeftDrawerOpenMode(KXDrawerOpenModePushContent);
    sideMenu->openDrawerSide(KXDrawerSideLeft, true);
    EXPECT_DOUBLE_EQ(screen("L")->view()->superview()->layer()->transform().m41, 0)
        << "the wrapper's view moves, not the screen's";
    advance(1);
    ASSERT_EQ(sideMenu->openSide(), KXDrawerSideLeft);
    // An unknown animation type keeps the current one.
    merge("C", "{sideMenu: {animationType: 'spin'}}");
    EXPECT_TRUE(sideMenu->drawerVisualState());
}

// Options from scripts that would stall the drawer or give it frames without numbers.
TEST_F(SideMenu, ZeroVelocityAndZeroOrNegativeWidthsKeepTheDrawerUsable) {
    auto sideMenu = setSideMenuRoot("{sideMenu: {left: {animationVelocity: 0, width: -40}}}");
    ASSERT_TRUE(sideMenu);
    // A negative width is raised to 0 rather than kept, so the frames worked out from it cannot
    // get a negative size.
    EXPECT_EQ(sideMenu->maximumLeftDrawerWidth(), 0);
    EXPECT_EQ(KXDrawerController::animationDurationForDistance(280, 0),
              KXDrawerController::kMinimumAnimationDuration);
    // NaN compares false with everything, so a plain check such as velocity > 0 or velocity <= 0
    // treats it differently from 0; both have to end at the minimum duration.
    EXPECT_EQ(KXDrawerController::animationDurationForDistance(280, NAN),
              KXDrawerController::kMinimumAnimationDuration);
    // Only the size of the speed counts, not its sign: 280 / 840 gives a third of a second, never
    // a negative duration.
    EXPECT_EQ(KXDrawerController::animationDurationForDistance(280, -840), 1.0 / 3);

    // With no width and no speed, distance over velocity would be 0 / 0, which is NaN. The opening
    // still has to finish on the minimum duration, leave finite frames and give touches back.
    merge("C", "{sideMenu: {left: {visible: true}}}");
    advance(0.16);
    EXPECT_FALSE(sideMenu->isAnimatingDrawer());
    EXPECT_TRUE(sideMenu->view()->isUserInteractionEnabled());
    CGRect frame = sideMenu->left()->view()->frame();
    EXPECT_TRUE(std::isfinite(frame.origin.x) && std::isfinite(frame.size.width));
    merge("C", "{sideMenu: {left: {visible: false, width: 0}}}");
    advance(0.16);
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideNone);
    EXPECT_TRUE(sideMenu->view()->isUserInteractionEnabled());
}

// While the left side is open, options resolve through its screen, but the side-menu
// settings still come from the centre's.
TEST_F(SideMenu, OptionsResolveThroughTheOpenSideExceptTheSideMenuSettings) {
    // Both screens set both options, so each check has a clear winner: the status bar turns from
    // light to dark as the left side opens, while the width stays the centre's 150 and never
    // becomes the left screen's 90.
    ASSERT_EQ(
        setRoot("sideMenu('SM', [center(component('C', {statusBar: {style: 'light'}, sideMenu: {left: "
                "{width: 150}}})), left(component('L', {statusBar: {style: 'dark'}, sideMenu: {left: {width: "
                "90}}}))])")["value"],
        "SM");
    auto sideMenu = this->sideMenu();
    EXPECT_EQ(sideMenu->resolveOptions()->statusBar->style->get(), "light");
    sideMenu->openDrawerSide(KXDrawerSideLeft, false);
    advance(0.01);
    ASSERT_EQ(sideMenu->openSide(), KXDrawerSideLeft);
    auto resolved = sideMenu->resolveOptions();
    EXPECT_EQ(resolved->statusBar->style->get(), "dark");
    EXPECT_EQ(resolved->sideMenu->left->width->get(), 150);
}

// Every layout here must reject the promise with code 1015 and name the container at fault. A
// child of the wrong kind, even null or a number, fails the whole layout instead of being skipped,
// and the message says what was found.
TEST_F(SideMenu, LayoutsTheDrawerCannotShowAreRefused) {
    struct Case {
        const char* layout;
        const char* message;
    } cases[] = {
        {"sideMenu('SM', [])", "SideMenuRoot 'SM': no centre to show"},
        {"sideMenu('SM', [left(component('L'))])", "SideMenuRoot 'SM': no SideMenuCenter child"},
        {"sideMenu('SM', [center(component('C')), component('X')])",
         "SideMenuRoot 'SM': a side menu takes only SideMenuCenter, SideMenuLeft and SideMenuRight children, "
         "got Component"},
        {"sideMenu('SM', [center(component('C')), null])",
         "SideMenuRoot 'SM': a side menu takes only SideMenuCenter, SideMenuLeft and SideMenuRight children, "
         "got null"},
        {"sideMenu('SM', [center(component('C')), 3])",
         "SideMenuRoot 'SM': a side menu takes only SideMenuCenter, SideMenuLeft and SideMenuRight children, "
         "got a number"},
        {"sideMenu('SM', [center(component('C')), {id: 'X'}])",
         "SideMenuRoot 'SM': a side menu takes only SideMenuCenter, SideMenuLeft and SideMenuRight children, "
         "got a map without a type"},
        {"sideMenu('SM', [center()])", "SideMenuCenter 'center': no child to wrap"},
        {"sideMenu('SM', [center(component('C')), left()])", "SideMenuLeft 'left': no child to wrap"},
        {"sideMenu('SM', [center(component('C')), right()])", "SideMenuRight 'right': no child to wrap"},
    };
    // The checks in the loop do not stop the test, and each prints its layout, so one run shows
    // all the failing cases.
    for (const auto& c : cases) {
        auto outcome = setRoot(c.layout);
        EXPECT_EQ(outcome["state"], "rejected") << c.layout;
        EXPECT_EQ(outcome["code"], "1015") << c.layout;
        EXPECT_EQ(outcome["message"], c.message) << c.layout;
    }
}

// Pans through the gesture driver on a 393-point screen: the bezel strip, the rubber band
// past the open width, the release rules and the bounce.
TEST_F(SideMenu, PansOpenAndCloseFromTheBezelOnly) {
    auto sideMenu = setSideMenuRoot();
    ASSERT_TRUE(sideMenu);
    appearances();
    UIGestureDriver finger(window());
    // Away from the edge the bezel mask takes nothing.
    finger.pan(CGPointMake(150, 400), CGPointMake(350, 400), 10, 0.3);
    AppScriptDriver::fence();
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideNone);

    // From the left edge, above the content: the drawer follows the finger, the dimming is
    // half the visible part, and a quick release opens it in 0.25 s.
    auto drawerView = sideMenu->left()->view();
    ASSERT_TRUE(finger.touchDown(CGPointMake(5, 400)));
    for (int i = 1; i <= 7; ++i) finger.touchMove(CGPointMake(5 + 20 * i, 400), 0.03);
    // Seven moves of 20 points bring the finger 140 from where it went down, so half of the
    // 280-point drawer shows and its origin is at -140. The dimming is then half of its full 0.5.
    EXPECT_EQ(drawerView->frame().origin.x, 140 - 280);
    EXPECT_DOUBLE_EQ(sideMenu->centerContentOverlay()->alpha(), 0.25);
    // Unlike an animated opening, a pan reports the side as open while the finger is still down.
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideLeft);
    finger.touchUp();
    AppScriptDriver::fence();
    // The frame already holds its final value right after the release, before the clock moves; the
    // animation only covers the way there.
    EXPECT_EQ(drawerView->frame().origin.x, 0);
    advance(0.26);
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideLeft);
    EXPECT_EQ(appearances(), std::vector<std::string>{"ComponentDidAppear L"});

    // A tap on the centre beside the drawer closes it; a tap on the drawer would not.
    ASSERT_TRUE(finger.tap(CGPointMake(100, 400)));
    advance(0.5);
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideLeft) << "the tap landed on the drawer";
    ASSERT_TRUE(finger.tap(CGPointMake(350, 400)));
    advance(0.5);
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideNone);
    EXPECT_EQ(appearances(), std::vector<std::string>{"ComponentDidDisappear L"});
}

TEST_F(SideMenu, APushModePanGivesWayPastTheWidthAndBouncesOpen) {
    auto sideMenu = setSideMenuRoot("{sideMenu: {left: {openMode: 'pushContent'}}}");
    ASSERT_TRUE(sideMenu);
    UIGestureDriver finger(window());
    auto center = sideMenu->centerContainerView();
    ASSERT_TRUE(finger.touchDown(CGPointMake(5, 400)));
    finger.touchMove(CGPointMake(25, 400), 0.05);
    finger.touchMove(CGPointMake(105, 400), 0.05);
    // Up to the open width the centre follows the finger point for point: from 5 to 105 is 100.
    EXPECT_EQ(center->frame().origin.x, 100);
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideLeft) << "in push mode the side opens as the centre moves";
    finger.touchMove(CGPointMake(5 + 290, 400), 0.05);
    // Past 280 the centre lags behind the finger: 10 points too far move it 9, and 120 too far
    // move it only 14, so pulling harder gains less and less.
    EXPECT_EQ(center->frame().origin.x, 289);
    finger.touchMove(CGPointMake(5 + 400, 400), 0.05);
    EXPECT_EQ(center->frame().origin.x, 294);
    // Back to 200 slowly, then released: more than half open, so it opens at the side's
    // speed, and bounces 15 points further and back.
    finger.touchMove(CGPointMake(205, 400), 0.5);
    // One point in half a second is a speed of 2 points per second, so the release counts as slow
    // and the position decides: 201 is beyond 140, half of the width.
    finger.touchMove(CGPointMake(206, 400), 0.5);
    finger.touchUp();
    AppScriptDriver::fence();
    // About 80 points are left, since the centre is near 200 of 280. At 840 per second that is
    // roughly 0.095 s, and the minimum duration applies if it is longer.
    double opening = std::max(80.0 / 840, KXDrawerController::kMinimumAnimationDuration);
    advance(opening - 0.01);
    EXPECT_TRUE(sideMenu->isAnimatingDrawer());
    // Goes just 0.001 s past the end of the opening, so that the centre is read at the start of
    // the bounce, at 295, before it returns to 280.
    advance(0.011);
    EXPECT_FALSE(sideMenu->isAnimatingDrawer());
    EXPECT_EQ(center->frame().origin.x, 280 + 15) << "the bounce starts as the opening ends";
    advance(0.15);
    EXPECT_EQ(center->frame().origin.x, 280);
}
