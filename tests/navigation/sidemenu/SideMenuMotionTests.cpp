// How long the drawer of a launched side menu (a 393-point screen) moves, what a request
// made while it moves does, and what both sides' screens hear when one opens over the other.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSLog.h"
#include "platform/uikit/UIGestureDriver.h"
#include "tests/navigation/sidemenu/SideMenuFixture.h"

namespace {

class SideMenuMotion : public SideMenuAppTest {
protected:
    // The screens' appearance events, the will-appear ones too, as "name id".
    std::vector<std::string> screenEvents() {
        std::vector<std::string> seen;
        for (const auto& event : script.takeEvents()) {
            const std::string name = event[0].get<std::string>();
            if (name.rfind("CVX.Component", 0) == 0 && name.find("ppear") != std::string::npos)
                seen.push_back(name.substr(4) + " " + event[1].value("componentId", ""));
        }
        return seen;
    }
    // The merge's promise, which must settle at once whatever the drawer is doing.
    ScriptValue mergeSettled(const std::string& componentId, const std::string& options) {
        return script.settle(script.start("nav.mergeOptions('" + componentId + "', " + options + ")"), 0);
    }
};

using Events = std::vector<std::string>;

}  // namespace

// A speed of a thousandth of a point per second, or a width of a million points, would keep
// the side menu deaf to touches for days or minutes: the drawer fits the screen and no
// movement lasts longer than a second, after which a tap closes the drawer again.
TEST_F(SideMenuMotion, SlowSpeedsAndHugeWidthsOpenWithinASecondAndTouchesWorkRightAfter) {
    struct Case {
        const char* name;
        const char* settings;  // merged before the opening
        double width;          // the drawer's open width
        double duration;       // of the opening
    } cases[] = {
        {"a speed of 1", "{sideMenu: {left: {animationVelocity: 1}}}", 280, 1},
        {"a speed of 0.001", "{sideMenu: {left: {animationVelocity: 0.001}}}", 280, 1},
        {"a width of a million", "{sideMenu: {left: {width: 1000000}}}", 393, 393.0 / 840},
        {"a width of 1e308", "{sideMenu: {left: {width: 1e308}}}", 393, 393.0 / 840},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sideMenu = setSideMenuRoot();
        ASSERT_TRUE(sideMenu);
        ASSERT_EQ(sideMenu->view()->bounds().size.width, 393);
        merge("C", c.settings);
        EXPECT_EQ(sideMenu->maximumLeftDrawerWidth(), c.width);
        EXPECT_EQ(screen("L")->view()->frame().size.width, c.width);
        auto opening = script.start("nav.mergeOptions('C', {sideMenu: {left: {visible: true}}})");
        AppScriptDriver::fence();
        EXPECT_TRUE(sideMenu->isAnimatingDrawer());
        advance(c.duration - 0.01);
        EXPECT_TRUE(sideMenu->isAnimatingDrawer());
        advance(0.02);
        EXPECT_FALSE(sideMenu->isAnimatingDrawer());
        EXPECT_EQ(script.settle(opening, 0)["state"], "resolved");
        ASSERT_EQ(sideMenu->openSide(), KXDrawerSideLeft);
        EXPECT_TRUE(sideMenu->view()->isUserInteractionEnabled());
        EXPECT_EQ(sideMenu->left()->view()->frame(),
                  CGRectMake(0, 0, c.width, sideMenu->view()->bounds().size.height));

        // The drawer covers the whole screen at the widest: close it by the script then.
        UIGestureDriver finger(window());
        if (c.width < 393) {
            ASSERT_TRUE(finger.tap(CGPointMake(380, 400)));
        } else {
            merge("C", "{sideMenu: {left: {visible: false}}}");
        }
        AppScriptDriver::fence();
        EXPECT_TRUE(sideMenu->isAnimatingDrawer()) << "the closing has begun";
        advance(KXDrawerController::kMaximumAnimationDuration + 0.01);
        EXPECT_EQ(sideMenu->openSide(), KXDrawerSideNone);
    }
}

// A width that is no number at all is refused; the drawer keeps the one it had. Booleans are
// no speed: `true` is ignored rather than read as one point per second.
TEST_F(SideMenuMotion, WidthsAndSpeedsThatAreNoAmountsAreRefused) {
    auto sideMenu = setSideMenuRoot("{sideMenu: {left: {width: 200}}}");
    ASSERT_TRUE(sideMenu);
    sideMenu->setMaximumLeftDrawerWidth(INFINITY);
    sideMenu->setMaximumLeftDrawerWidth(NAN);
    EXPECT_EQ(sideMenu->maximumLeftDrawerWidth(), 200);
    EXPECT_EQ(sideMenu->left()->view()->frame().size.width, 200);

    NSLogCapture log;
    merge("C", "{sideMenu: {left: {animationVelocity: true, width: true}}}");
    EXPECT_TRUE(log.contains("animationVelocity should be"));
    EXPECT_EQ(sideMenu->animationVelocityLeft(), KXDrawerController::kDefaultVelocity);
    EXPECT_EQ(sideMenu->maximumLeftDrawerWidth(), 200);
    merge("C", "{sideMenu: {left: {visible: true}}}");
    advance(200.0 / 840 + 0.01);
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideLeft);
}

// A request that arrives while the drawer moves follows that movement: the merges settle at
// once and the drawer ends as the last of them asked, each screen hearing what it saw.
TEST_F(SideMenuMotion, AVisibilityMergedWhileTheDrawerMovesFollowsTheMovement) {
    auto sideMenu = setSideMenuRoot();
    ASSERT_TRUE(sideMenu);
    screenEvents();
    auto opening = script.start("nav.mergeOptions('C', {sideMenu: {left: {visible: true}}})");
    AppScriptDriver::fence();
    ASSERT_TRUE(sideMenu->isAnimatingDrawer());
    EXPECT_EQ(mergeSettled("C", "{sideMenu: {left: {visible: false}}}")["state"], "resolved");
    advance(1.0 / 3 + 0.01);
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideLeft) << "the opening ran to its end";
    EXPECT_TRUE(sideMenu->isAnimatingDrawer()) << "and the closing followed it";
    advance(1.0 / 3 + 0.01);
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideNone);
    EXPECT_FALSE(sideMenu->isAnimatingDrawer());
    EXPECT_EQ(script.settle(opening, 0)["state"], "resolved");
    EXPECT_EQ(screenEvents(),
              (Events{"ComponentWillAppear L", "ComponentDidAppear L", "ComponentDidDisappear L"}));

    // Asked to open again while closing: the opening follows the closing.
    merge("C", "{sideMenu: {left: {visible: true}}}");
    advance(0.5);
    merge("L", "{sideMenu: {left: {visible: false}}}");
    merge("L", "{sideMenu: {left: {visible: true}}}");
    advance(1.0 / 3 + 0.01);
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideNone) << "the closing ran to its end";
    EXPECT_TRUE(sideMenu->isAnimatingDrawer()) << "and the opening followed it";
    advance(1.0 / 3 + 0.01);
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideLeft);
}

// Opening one side while the other is open: the first side's screen disappears as its
// drawer goes, and appears again when it is opened later.
TEST_F(SideMenuMotion, OpeningOneSideOverTheOtherTellsBothScreens) {
    for (const char* mode : {"aboveContent", "pushContent"}) {
        SCOPED_TRACE(mode);
        auto sideMenu = setSideMenuRoot(
            std::string("{sideMenu: {left: {openMode: '") + mode + "'}, right: {openMode: '" + mode + "'}}}",
            true);
        ASSERT_TRUE(sideMenu);
        screenEvents();
        merge("C", "{sideMenu: {left: {visible: true}}}");
        advance(1);
        ASSERT_EQ(sideMenu->openSide(), KXDrawerSideLeft);
        EXPECT_EQ(screenEvents(), (Events{"ComponentWillAppear L", "ComponentDidAppear L"}));

        merge("L", "{sideMenu: {right: {visible: true}}}");
        EXPECT_EQ(screenEvents(), (Events{"ComponentDidDisappear L", "ComponentWillAppear R"}))
            << "the left drawer went at once";
        EXPECT_EQ(screen("L")->appearState(), UIViewControllerAppearState::Disappeared);
        EXPECT_TRUE(sideMenu->left()->view()->isHidden());
        advance(1);
        ASSERT_EQ(sideMenu->openSide(), KXDrawerSideRight);
        EXPECT_EQ(screenEvents(), Events{"ComponentDidAppear R"});
        EXPECT_EQ(screen("R")->appearState(), UIViewControllerAppearState::Appeared);

        merge("R", "{sideMenu: {left: {visible: true}}}");
        advance(1);
        ASSERT_EQ(sideMenu->openSide(), KXDrawerSideLeft);
        EXPECT_EQ(screenEvents(),
                  (Events{"ComponentDidDisappear R", "ComponentWillAppear L", "ComponentDidAppear L"}));
        EXPECT_EQ(screen("L")->appearState(), UIViewControllerAppearState::Appeared);
        EXPECT_EQ(screen("R")->appearState(), UIViewControllerAppearState::Disappeared);
        EXPECT_FALSE(sideMenu->left()->view()->isHidden());
        EXPECT_TRUE(sideMenu->right()->view()->isHidden());
    }
}

// Showing a side that has no drawer changes nothing: the open drawer stays with its dimming.
TEST_F(SideMenuMotion, ShowingASideWithoutADrawerChangesNothing) {
    auto sideMenu = setSideMenuRoot();
    ASSERT_TRUE(sideMenu);
    merge("C", "{sideMenu: {left: {visible: true}}}");
    advance(1);
    ASSERT_EQ(sideMenu->openSide(), KXDrawerSideLeft);
    screenEvents();

    NSLogCapture log;
    EXPECT_EQ(mergeSettled("L", "{sideMenu: {right: {visible: true}}}")["state"], "resolved");
    EXPECT_TRUE(log.contains("Side menu 'SM': no right drawer to show; ignored"));
    EXPECT_FALSE(sideMenu->isAnimatingDrawer());
    advance(1);
    EXPECT_EQ(sideMenu->openSide(), KXDrawerSideLeft);
    EXPECT_FALSE(sideMenu->left()->view()->isHidden());
    EXPECT_EQ(sideMenu->left()->view()->frame().origin.x, 0);
    EXPECT_DOUBLE_EQ(sideMenu->centerContentOverlay()->alpha(), 0.5);
    EXPECT_EQ(screen("L")->appearState(), UIViewControllerAppearState::Appeared);
    EXPECT_TRUE(screenEvents().empty());
}

// A huge width merged while a side is open in push mode moves the centre to the screen's
// edge, no further.
TEST_F(SideMenuMotion, AHugeWidthForAnOpenSideStopsAtTheScreensEdge) {
    auto sideMenu = setSideMenuRoot("{sideMenu: {left: {openMode: 'pushContent'}}}");
    ASSERT_TRUE(sideMenu);
    merge("C", "{sideMenu: {left: {visible: true}}}");
    advance(1);
    ASSERT_EQ(sideMenu->openSide(), KXDrawerSideLeft);
    merge("C", "{sideMenu: {left: {width: 1000000}}}");
    EXPECT_EQ(sideMenu->centerContainerView()->frame().origin.x, 393);
    EXPECT_EQ(sideMenu->left()->view()->frame().size.width, 393);
    EXPECT_EQ(screen("L")->view()->frame().size.width, 393);
}
