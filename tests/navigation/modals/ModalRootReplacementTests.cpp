#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"
#include "tests/navigation/modals/ModalsFixture.h"

using namespace modal_tests;

TEST_F(Modals, ANewRootTakesThePresentedModalsWithItTenTimesOver) {
    for (int cycle = 0; cycle < 10; ++cycle) {
        const std::string n = std::to_string(cycle);
        SCOPED_TRACE("cycle " + n);
        // A full-screen modal stack with a sheet over it, and a third modal on its way in.
        ASSERT_EQ(script.run("nav.showModal('s', stack('MS" + n + "', [component('M" + n +
                             "')], {modalPresentationStyle: 'fullScreen'}))")["state"],
                  "resolved");
        ASSERT_EQ(show("N" + n)["state"], "resolved");
        script.takeEvents();
        auto coming = script.start("nav.showModal('p', component('P" + n + "'))");
        auto root = script.run("nav.setRoot('r', {root: stack('R" + n + "', [component('S" + n + "')])})");
        ASSERT_EQ(root["value"], "R" + n);

        AppScriptDriver::expectRejected(script.settle(coming), "showModal P" + n, "1016",
                                        "the root it was presented on was replaced by setRoot");
        EXPECT_TRUE(presentedIds().empty());
        EXPECT_TRUE(windowHoldsOnlyTheRoot()) << tree();
        expectManagerIdle();
        // The modal screens hear they disappeared, the top one first (the one on its way
        // in too); the new root appears.
        auto events = script.takeEvents();
        EXPECT_EQ(appearanceEventsOf(events), (Strings{"will P" + n, "gone P" + n, "gone N" + n, "gone M" + n,
                                                       "will S" + n, "did S" + n}));
        EXPECT_EQ(modalEventsOf(events), Strings{"completed setRoot r"});
    }
    // Nothing of the modals that went is counted again.
    EXPECT_EQ(script.run("nav.dismissAllModals('all', {})")["state"], "resolved");
    EXPECT_EQ(modalEventsOf(script.takeEvents()), Strings{"completed dismissAllModals all"});
    EXPECT_EQ(show("Q")["value"], "Q");
    EXPECT_EQ(presentedIds(), Strings{"Q"});
}

TEST_F(Modals, AModalAskedForJustBeforeANewRootIsRejectedAndLeavesNothing) {
    auto keys = startInOneTurn({"nav.showModal('s1', component('M1'))",
                                "nav.setRoot('r', {root: stack('R', [component('S')])})",
                                "nav.showModal('s2', component('M2'))"});
    auto first = script.settle(keys[0]);
    AppScriptDriver::expectRejected(first, "showModal M1", "1016",
                                    "showModal failed - componentId 'M1' was not shown: the root it was "
                                    "presented on was replaced by setRoot");
    EXPECT_EQ(script.settle(keys[1])["value"], "R");
    // Asked for after the new root, the second modal is presented over it.
    EXPECT_EQ(script.settle(keys[2])["value"], "M2");
    EXPECT_EQ(presentedIds(), Strings{"M2"});
    EXPECT_EQ(executor()->modalManager()->presentedModals(), std::vector{find("M2")});
    EXPECT_FALSE(find("M1"));
    auto events = script.takeEvents();
    auto appearances = appearanceEventsOf(events);
    EXPECT_EQ(std::count(appearances.begin(), appearances.end(), "did M1"), 0) << events.dump();

    // Dismissing all counts the one modal up.
    EXPECT_EQ(script.run("nav.dismissAllModals('all', {})")["state"], "resolved");
    EXPECT_EQ(modalEventsOf(script.takeEvents()),
              (Strings{"dismissed M2 1", "completed dismissAllModals all"}));
    EXPECT_TRUE(presentedIds().empty());
    EXPECT_TRUE(windowHoldsOnlyTheRoot()) << tree();
}
