#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "navigation/animations/CVXElementFinder.h"
#include "navigation/animations/ScreenAnimationController.h"
#include "navigation/core/CVXLayoutManager.h"
#include "navigation/core/CVXReactView.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/modals/CVXModalManager.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIViewDump.h"
#include "tests/navigation/support/FixtureAppDelegate.h"
#include "tests/navigation/support/LaunchedApp.h"

namespace {

// The launched fixture app with a component "Hero": a screen holding a small box, then a
// square text whose native id, size, place and colour its props give.
class ScriptTransitions : public LaunchedAppTest<FixtureAppDelegate> {
protected:
    void SetUp() override {
        LaunchedAppTest::SetUp();
        // Screens receive only their component id: each hero's looks are kept by id.
        script.eval(R"JS(globalThis.heroes = {};
        AppRegistry.registerComponent('Hero', () => (props) => {
          const h = heroes[props.componentId];
          return {
            type: 'view', props: { style: { padding: h.top } },
            children: [{ type: 'view', props: { style: { width: 10, height: 10 } } },
                       { type: 'text', props: { nativeID: h.heroId, text: 'Hero',
                         style: { width: h.size, height: h.size, backgroundColor: h.color,
                                  fontSize: h.size / 4 } } }],
          };
        });
        globalThis.hero = function (id, heroId, size, top, color, options) {
          heroes[id] = { heroId: heroId, size: size, top: top, color: color };
          return { type: 'Component', id: id, data: { name: 'Hero', options: options || {} }, children: [] };
        };)JS");
    }

    UIViewControllerPtr find(const std::string& componentId) {
        return executor()->layoutManager()->findComponentForId(componentId);
    }
    std::shared_ptr<UIView> element(const std::string& componentId, const std::string& nativeId) {
        auto adopter = LayoutProtocol::adopter(find(componentId));
        return CVXElementFinder::findElementForId(nativeId, adopter ? adopter->reactView() : nullptr);
    }
    // Moves the clock by one driver step and runs to the fence.
    void step() {
        PlatformClock::advance(AppScriptDriver::kStep);
        AppScriptDriver::fence();
    }
};

}  // namespace

TEST_F(ScriptTransitions, AModalShowsAndGoesWithTheScriptsCustomAnimation) {
    ASSERT_EQ(setRootStack({"A"})["state"], "resolved");
    const std::string options = R"({modalPresentationStyle: 'fullScreen', animations: {
        showModal: { enter: { alpha: { from: 0, to: 1, duration: 300 },
                              translationY: { from: 300, to: 0, duration: 300 } } },
        dismissModal: { exit: { alpha: { from: 1, to: 0, duration: 400 } } } }})";
    auto shown = script.start("nav.showModal('showM', component('M', " + options + "))");
    std::vector<double> alphas, offsets;
    for (int i = 0; i < 12 && script.eval("results." + shown)["state"] == "pending"; ++i) {
        step();
        if (auto modal = find("M"); modal && modal->isViewLoaded() && modal->presentingViewController()) {
            alphas.push_back(modal->view()->alpha());
            offsets.push_back(modal->view()->layer()->transform().m42);
        }
    }
    ASSERT_EQ(script.settle(shown)["state"], "resolved");
    auto modal = find("M");
    EXPECT_TRUE(executor()->modalManager()->showModalTransitionDelegate());
    // Frames in between: partly faded in, partly moved up; then in place.
    EXPECT_TRUE(std::any_of(alphas.begin(), alphas.end(), [](double a) { return a > 0 && a < 1; }))
        << ::testing::PrintToString(alphas);
    EXPECT_TRUE(std::any_of(offsets.begin(), offsets.end(), [](double y) { return y > 0 && y < 300; }))
        << ::testing::PrintToString(offsets);
    EXPECT_EQ(modal->view()->alpha(), 1);
    EXPECT_TRUE(CATransform3DIsIdentity(modal->view()->layer()->transform()));
    script.takeEvents();

    auto dismissed = script.start("nav.dismissModal('dismissM', 'M', {})");
    std::vector<double> fading;
    for (int i = 0; i < 12 && script.eval("results." + dismissed)["state"] == "pending"; ++i) {
        step();
        fading.push_back(modal->view()->alpha());
    }
    ASSERT_EQ(script.settle(dismissed)["state"], "resolved");
    EXPECT_TRUE(std::dynamic_pointer_cast<ScreenReversedAnimationController>(
        executor()->modalManager()->dismissModalTransitionDelegate()));
    EXPECT_TRUE(std::any_of(fading.begin(), fading.end(), [](double a) { return a > 0 && a < 1; }))
        << ::testing::PrintToString(fading);
    EXPECT_GE(fading.size(), 7u) << "the dismissal lasted its 0.4 s";
    EXPECT_EQ(window()->rootViewController()->presentedViewController(), nullptr);
    auto names = AppScriptDriver::names(script.takeEvents());
    EXPECT_NE(std::find(names.begin(), names.end(), "CVX.ModalDismissed"), names.end());
}

TEST_F(ScriptTransitions, APushCarriesASharedElementAndPutsItBack) {
    auto root =
        script.run("nav.setRoot('setRoot', {root: stack('Stack', [hero('A', 'small', 40, 100, 'red')])})");
    ASSERT_EQ(root["state"], "resolved");
    auto from = element("A", "small");
    ASSERT_TRUE(from) << UIViewDump::dump(window());
    EXPECT_EQ(from->frame().size, CGSizeMake(40, 40));
    auto parent = from->superview();
    auto frame = from->frame();
    const std::string push = R"(nav.push('pushB', 'A', hero('B', 'big', 200, 0, 'blue', {animations: {push: {
        sharedElementTransitions: [{ fromId: 'small', toId: 'big', duration: 400 },
                                   { fromId: 'small', toId: 'missing' }] }}})))";
    auto pushed = script.start(push);
    bool sawTravel = false;
    for (int i = 0; i < 16 && script.eval("results." + pushed)["state"] == "pending"; ++i) {
        step();
        auto to = element("B", "big");
        if (to && to->isHidden())
            sawTravel = true;
    }
    ASSERT_EQ(script.settle(pushed)["state"], "resolved");
    EXPECT_TRUE(sawTravel) << "the incoming element hides while the pair travels";
    auto to = element("B", "big");
    ASSERT_TRUE(to);
    EXPECT_FALSE(to->isHidden());
    EXPECT_EQ(from->superview(), parent) << "the borrowed text is back in its place";
    EXPECT_EQ(parent->subviews().at(1), from);
    EXPECT_EQ(from->frame(), frame);
    EXPECT_EQ(rootStackIds(), (std::vector<std::string>{"A", "B"}));
}
