/*
 * Checks the order and number of appearance events when modals cover and uncover other screens.
 * Each test empties the event log, runs commands through the script driver and compares the
 * filtered events that follow. The log has to be emptied between steps, or events of an earlier
 * show would be counted against a later dismissal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/navigation/modals/ModalsFixture.h"

using namespace modal_tests;

TEST_F(Modals, TheScreenUnderAFullScreenModalAppearsOnceWhateverAnimatesTheModal) {
    // A side menu whose centre is the screen "C", and a full-screen modal over it.
    ASSERT_EQ(script.run(
                  R"(nav.setRoot('r', {root: {type: 'SideMenuRoot', id: 'SM', data: {options: {}}, children: [
                  {type: 'SideMenuCenter', id: 'centre', data: {}, children: [component('C')]},
                  {type: 'SideMenuLeft', id: 'left', data: {}, children: [component('L')]}]}}))")["value"],
              "SM");
    // The rows cover no custom animation, one for the dismissal alone and one for both directions;
    // the expected events are the same for all three.
    struct Case {
        const char* animations;
    };
    const Case cases[] = {
        {"{}"},
        {"{dismissModal: {exit: {alpha: {from: 1, to: 0, duration: 300}}}}"},
        {"{showModal: {enter: {alpha: {from: 0, to: 1, duration: 300}}}, "
         "dismissModal: {exit: {alpha: {from: 1, to: 0, duration: 300}}}}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.animations);
        script.takeEvents();
        ASSERT_EQ(show("M", std::string("{modalPresentationStyle: 'fullScreen', animations: ") +
                                c.animations + "}")["value"],
                  "M");
        // The covered screen goes between the modal's will and did events. The dismissal mirrors
        // this with the roles swapped, and C appears once each time.
        EXPECT_EQ(appearanceEventsOf(script.takeEvents()), (Strings{"will M", "gone C", "did M"}));
        ASSERT_EQ(script.run("nav.dismissModal('d', 'M', {})")["value"], "M");
        script.idle();
        EXPECT_EQ(appearanceEventsOf(script.takeEvents()), (Strings{"will C", "gone M", "did C"}));
        EXPECT_TRUE(windowHoldsOnlyTheRoot()) << tree();
    }
}

TEST_F(Modals, ACoveredModalDismissedEarlyNeverAppearsAgain) {
    // A page sheet leaves what is under it in the window while a full-screen modal takes it out,
    // so the early dismissal is tried both ways.
    for (const char* style : {"fullScreen", "pageSheet"}) {
        SCOPED_TRACE(style);
        const std::string options = std::string("{modalPresentationStyle: '") + style + "'}";
        ASSERT_EQ(show("M1", options)["state"], "resolved");
        ASSERT_EQ(show("M2", options)["state"], "resolved");
        script.takeEvents();
        // M1 is still covered by M2 here. When M2 goes next, the root has to be uncovered
        // directly, with no will or did event for M1 on the way.
        ASSERT_EQ(script.run("nav.dismissModal('d1', 'M1', {})")["value"], "M1");
        ASSERT_EQ(script.run("nav.dismissModal('d2', 'M2', {})")["value"], "M2");
        script.idle();
        auto events = script.takeEvents();
        EXPECT_EQ(modalEventsOf(events), (Strings{"dismissed M1 1", "completed dismissModal d1",
                                                  "dismissed M2 1", "completed dismissModal d2"}));
        for (const auto& event : appearanceEventsOf(events)) {
            EXPECT_NE(event, "will M1");
            EXPECT_NE(event, "did M1");
        }
        EXPECT_TRUE(presentedIds().empty());
        EXPECT_TRUE(windowHoldsOnlyTheRoot()) << tree();
        expectManagerIdle();
    }
}
