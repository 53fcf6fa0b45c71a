/*
 * Checks the modal commands one by one: their results, the tree they leave behind and the events
 * they report. A test shows modals through the script driver, empties the event log, then
 * dismisses them by command or by a simulated swipe and compares the outcome. A modal is
 * identified by its root's id in results and events, even when a screen inside it was named. Many
 * tests end by checking that the manager is idle, since a leftover entry would disturb the modals
 * that follow.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIPresentationController.h"
#include "tests/navigation/modals/ModalsFixture.h"

using namespace modal_tests;

TEST_F(Modals, AModalShowsOverTheRootAndGoesWithItsEventsInOrder) {
    auto shown = show("M");
    ASSERT_EQ(shown["state"], "resolved");
    EXPECT_EQ(shown["value"], "M");
    EXPECT_EQ(presentedIds(), Strings{"M"});
    auto events = script.takeEvents();
    auto names = AppScriptDriver::names(events);
    auto appeared = std::find(names.begin(), names.end(), "CVX.ComponentDidAppear");
    auto completed = std::find(names.begin(), names.end(), "CVX.CommandCompleted");
    // The modal's screen has to appear before the command is reported as completed. A missing
    // appearance event would give the end position and fail here; a missing completion is caught
    // by the next check.
    EXPECT_LT(appeared, completed) << events.dump();
    EXPECT_EQ(modalEventsOf(events), Strings{"completed showModal showM"});
    EXPECT_EQ(executor()->modalManager()->presentedModals(), std::vector{find("M")});

    auto dismissed = script.run("nav.dismissModal('dismissM', 'M', {})");
    ASSERT_EQ(dismissed["state"], "resolved");
    EXPECT_EQ(dismissed["value"], "M");
    EXPECT_TRUE(presentedIds().empty());
    // The number after the id is how many modals the event covers, one for a single dismissal. The
    // event comes before the command's completion.
    EXPECT_EQ(modalEventsOf(script.takeEvents()),
              (Strings{"dismissed M 1", "completed dismissModal dismissM"}));
    expectManagerIdle();
}

TEST_F(Modals, EveryPresentationAndTransitionStyleTheOptionsNameByNameOrNumber) {
    using P = UIModalPresentationStyle;
    using T = UIModalTransitionStyle;
    // Options as script text, followed by the two styles that the modal has to carry once it is
    // shown.
    struct Case {
        const char* options;
        P style;
        T transition;
    };
    // An unset style and 'default' give Automatic, but a name that is not known, such as
    // 'sideways', gives FullScreen. The unlisted numbers 9 and 7 end as FullScreen and
    // CoverVertical.
    const Case cases[] = {
        {"{}", P::Automatic, T::CoverVertical},
        {"{modalPresentationStyle: 'default'}", P::Automatic, T::CoverVertical},
        {"{modalPresentationStyle: 'fullScreen'}", P::FullScreen, T::CoverVertical},
        {"{modalPresentationStyle: 'pageSheet'}", P::PageSheet, T::CoverVertical},
        {"{modalPresentationStyle: 'formSheet'}", P::FormSheet, T::CoverVertical},
        {"{modalPresentationStyle: 'currentContext'}", P::CurrentContext, T::CoverVertical},
        {"{modalPresentationStyle: 'custom'}", P::Custom, T::CoverVertical},
        {"{modalPresentationStyle: 'overFullScreen'}", P::OverFullScreen, T::CoverVertical},
        {"{modalPresentationStyle: 'overCurrentContext'}", P::OverCurrentContext, T::CoverVertical},
        {"{modalPresentationStyle: 'popover'}", P::Popover, T::CoverVertical},
        {"{modalPresentationStyle: 'none'}", P::None, T::CoverVertical},
        {"{modalPresentationStyle: 'sideways'}", P::FullScreen, T::CoverVertical},
        {"{modalTransitionStyle: 'flipHorizontal'}", P::Automatic, T::FlipHorizontal},
        {"{modalTransitionStyle: 'crossDissolve'}", P::Automatic, T::CrossDissolve},
        {"{modalTransitionStyle: 'partialCurl'}", P::Automatic, T::PartialCurl},
        // Numbers are the platform's values and pass their converters as they are.
        {"{modalPresentationStyle: 5, modalTransitionStyle: 2}", P::OverFullScreen, T::CrossDissolve},
        {"{modalPresentationStyle: 0, modalTransitionStyle: 1}", P::FullScreen, T::FlipHorizontal},
        {"{modalPresentationStyle: 9, modalTransitionStyle: 7}", P::FullScreen, T::CoverVertical},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A fresh id for each row keeps a lookup from finding the modal of an earlier one.
        const std::string id = "M" + std::to_string(n++);
        ASSERT_EQ(show(id, c.options)["value"], id) << c.options;
        auto modal = find(id);
        EXPECT_EQ(modal->modalPresentationStyle(), c.style) << c.options;
        EXPECT_EQ(modal->modalTransitionStyle(), c.transition) << c.options;
        // Full-screen styles take the root off the window until the dismissal.
        const bool covers = c.style == P::FullScreen || c.style == P::CurrentContext;
        EXPECT_EQ(window()->rootViewController()->view()->window() == nullptr, covers) << c.options;
        ASSERT_EQ(script.run("nav.dismissModal('d', '" + id + "', {})")["value"], id) << c.options;
        EXPECT_TRUE(presentedIds().empty()) << c.options;
        // The root has to be back in the window before the next row, which again checks whether a
        // modal takes it out.
        EXPECT_EQ(window()->rootViewController()->view()->window(), window()) << c.options;
    }
    expectManagerIdle();
}

TEST_F(Modals, DismissingWhatIsNoModalRejectsInTheRejectionForm) {
    ASSERT_EQ(show("M")["state"], "resolved");
    script.takeEvents();
    // Kept for comparison after each row: a rejected command must leave the tree, including the
    // modal M that is up, exactly as it was.
    const std::string before = tree();
    struct Case {
        const char* command;
        const char* code;
        const char* message;
    };
    // An id found nowhere and the id of a screen in the root stack are refused alike with 1013.
    // The last row is a show with an unknown layout type and has its own code, 1015.
    const Case cases[] = {
        {"nav.dismissModal('d1', 'Nowhere', {})", "1013", "component with id: 'Nowhere' is not a modal"},
        {"nav.dismissModal('d2', 'A', {})", "1013", "component with id: 'A' is not a modal"},
        {"nav.dismissModal('d3', 'Stack', {})", "1013", "component with id: 'Stack' is not a modal"},
        {"nav.showModal('s1', {type: 'Sheet', id: 'x'})", "1015", "Unknown controller type Sheet"},
    };
    for (const auto& c : cases) {
        auto outcome = script.run(c.command);
        AppScriptDriver::expectRejected(outcome, c.command, c.code, c.message);
        // The rejection carries its code twice, as text and as a number, and the two have to
        // agree: "1013" and 1013.
        EXPECT_EQ(outcome["nativeCode"], std::stol(c.code)) << c.command;
        // Lets any delayed work run first, so that a late change to the tree or a late event would
        // be noticed.
        script.idle();
        EXPECT_EQ(tree(), before) << c.command;
        EXPECT_TRUE(modalEventsOf(script.takeEvents()).empty()) << c.command;
    }
}

TEST_F(Modals, AStackInAModalTakesPushAndPopAndIsDismissedByAnyOfItsScreens) {
    auto shown =
        script.run("nav.showModal('s', stack('MS', [component('M1', {topBar: {title: {text: 'M1'}}})]))");
    ASSERT_EQ(shown["value"], "MS");
    EXPECT_EQ(presentedIds(), Strings{"MS"});
    // The lookup returns a general controller; the cast gives access to the stack's children and
    // proves that the modal itself is a navigation controller.
    auto modalStack = std::dynamic_pointer_cast<UINavigationController>(find("MS"));
    ASSERT_TRUE(modalStack);

    // The push names M1, a screen inside the modal, so M2 has to land on the modal's stack. The
    // root stack is checked further down and still holds just A.
    EXPECT_EQ(script.run("nav.push('p', 'M1', component('M2'))")["value"], "M2");
    EXPECT_EQ(modalStack->viewControllers().size(), 2u);
    EXPECT_EQ(modalStack->topViewController(), find("M2"));
    EXPECT_EQ(script.run("nav.pop('pop', 'M2', {})")["state"], "resolved");
    EXPECT_EQ(modalStack->viewControllers().size(), 1u);
    EXPECT_EQ(rootStackIds(), Strings{"A"});
    script.takeEvents();

    // Named by a screen inside it, the modal answers with its root's id.
    auto dismissed = script.run("nav.dismissModal('d', 'M1', {})");
    EXPECT_EQ(dismissed["value"], "MS");
    EXPECT_TRUE(presentedIds().empty());
    EXPECT_EQ(modalEventsOf(script.takeEvents()), (Strings{"dismissed MS 1", "completed dismissModal d"}));
}

TEST_F(Modals, ACoveredModalGoesAtOnceAndTheOnesAboveItStay) {
    // Later modals go on top, so MC ends up uppermost and MA lowest.
    for (const char* id : {"MA", "MB", "MC"}) ASSERT_EQ(show(id)["state"], "resolved") << id;
    script.takeEvents();

    // MA is covered: it goes now, and MB and MC stay up in their order.
    EXPECT_EQ(script.run("nav.dismissModal('dA', 'MA', {})")["value"], "MA");
    EXPECT_EQ(presentedIds(), (Strings{"MB", "MC"}));
    // The dismissed modal can no longer be looked up, although the modals above it are still
    // presented.
    EXPECT_FALSE(find("MA"));
    EXPECT_EQ(modalEventsOf(script.takeEvents()), (Strings{"dismissed MA 1", "completed dismissModal dA"}));
    EXPECT_EQ(executor()->modalManager()->presentedModals(), (std::vector{find("MB"), find("MC")}));

    // The remaining two go from the top down, the ordinary case, to show that removing MA from
    // below left the chain in working order.
    EXPECT_EQ(script.run("nav.dismissModal('dC', 'MC', {})")["value"], "MC");
    EXPECT_EQ(script.run("nav.dismissModal('dB', 'MB', {})")["value"], "MB");
    script.idle();
    EXPECT_TRUE(presentedIds().empty());
    EXPECT_TRUE(windowHoldsOnlyTheRoot()) << tree();
    EXPECT_EQ(modalEventsOf(script.takeEvents()), (Strings{"dismissed MC 1", "completed dismissModal dC",
                                                           "dismissed MB 1", "completed dismissModal dB"}));
    expectManagerIdle();
}

// Mixes the two ways a modal can go, by command and by the user's swipe. A modal removed earlier
// must not be reported again when the last one is swiped away.
TEST_F(Modals, ASwipeAfterDismissalsReportsEachModalOnce) {
    // MA under MB under MC: dismiss MA (covered), then MC, then swipe MB away.
    for (const char* id : {"MA", "MB", "MC"}) ASSERT_EQ(show(id)["state"], "resolved") << id;
    script.takeEvents();
    EXPECT_EQ(script.run("nav.dismissModal('dA', 'MA', {})")["value"], "MA");
    EXPECT_EQ(script.run("nav.dismissModal('dC', 'MC', {})")["value"], "MC");
    script.idle();
    EXPECT_EQ(presentedIds(), Strings{"MB"});

    // MB is the one modal left, with MA gone from under it and MC from over it. The swipe belongs
    // to no command, so its event below has no completion after it.
    ASSERT_TRUE(find("MB")->presentationController()->simulateSwipeToDismiss());
    script.idle(1.0);
    EXPECT_TRUE(presentedIds().empty());
    EXPECT_EQ(modalEventsOf(script.takeEvents()),
              (Strings{"dismissed MA 1", "completed dismissModal dA", "dismissed MC 1",
                       "completed dismissModal dC", "dismissed MB 1"}));
    expectManagerIdle();
}

TEST_F(Modals, ASwipeDismissesASheetUnlessItsScreenRefuses) {
    // The bool serves twice: as the expected answer of the swipe and as whether nothing is
    // presented afterwards. A refused swipe reports an "attempted" event in place of a "dismissed"
    // one.
    struct Case {
        const char* layout;
        const char* modalId;
        bool dismissed;
        Strings events;
    };
    const Case cases[] = {
        {"component('M1')", "M1", true, {"dismissed M1 1"}},
        {"component('M2', {modal: {swipeToDismiss: true}})", "M2", true, {"dismissed M2 1"}},
        {"component('M3', {modal: {swipeToDismiss: false}})", "M3", false, {"attempted M3"}},
        // A screen inside a modal stack refuses for the whole modal, named by its root.
        {"stack('MS', [component('M4', {modal: {swipeToDismiss: false}})])", "MS", false, {"attempted MS"}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(script.run(std::string("nav.showModal('s', ") + c.layout + ")")["value"], c.modalId)
            << c.layout;
        script.takeEvents();
        EXPECT_EQ(find(c.modalId)->presentationController()->simulateSwipeToDismiss(), c.dismissed)
            << c.layout;
        script.idle(1.0);
        EXPECT_EQ(modalEventsOf(script.takeEvents()), c.events) << c.layout;
        EXPECT_EQ(presentedIds().empty(), c.dismissed) << c.layout;
        // A refusal stops the swipe but not the command, which still dismisses the modal. This
        // also clears it away before the next row.
        if (!c.dismissed) {
            EXPECT_EQ(script.run(std::string("nav.dismissModal('d', '") + c.modalId + "', {})")["value"],
                      c.modalId);
            script.takeEvents();
        }
        expectManagerIdle();
    }
}

TEST_F(Modals, DismissAllModalsReportsThemInOneEventAnimatedAsItsOwnOptionsSay) {
    // Nothing presented: answered at once, nothing reported.
    EXPECT_EQ(script.run("nav.dismissAllModals('none', {})")["value"], nullptr);
    EXPECT_EQ(modalEventsOf(script.takeEvents()), Strings{"completed dismissAllModals none"});

    struct Case {
        const char* options;
        bool animated;
    };
    // The screens' own options ask for an animated dismissal; only the command's count.
    const Case cases[] = {{"{}", true}, {"{animations: {dismissModal: {exit: {enabled: false}}}}", false}};
    // Each modal asks for an animated exit in its own options. If those counted, the second row
    // would animate too and would still be pending at the check below.
    for (const auto& c : cases) {
        for (const char* id : {"MA", "MB", "MC"})
            ASSERT_EQ(show(id, "{animations: {dismissModal: {exit: {enabled: true}}}}")["state"], "resolved");
        script.takeEvents();
        // Started without being settled, so that the state can be read in between: an animated
        // dismissal is still pending at that point, an unanimated one has already resolved.
        auto key = script.start(std::string("nav.dismissAllModals('all', ") + c.options + ")");
        AppScriptDriver::fence();
        EXPECT_EQ(script.eval("results." + key + ".state"), c.animated ? "pending" : "resolved") << c.options;
        EXPECT_EQ(script.settle(key)["value"], nullptr);
        EXPECT_TRUE(presentedIds().empty()) << c.options;
        // Three modals go in one event that names the topmost, MC, and carries the count 3.
        EXPECT_EQ(modalEventsOf(script.takeEvents()),
                  (Strings{"dismissed MC 3", "completed dismissAllModals all"}))
            << c.options;
        expectManagerIdle();
    }
}

TEST_F(Modals, DismissalsDuringARunningTransitionAllSettle) {
    // A dismissal while the presentation still runs.
    auto showKey = script.start("nav.showModal('s', component('M'))");
    // Steps the clock until M is found in the middle of its presentation, for at most 100 steps.
    // The comma makes both calls the loop's body, so each clock step is followed by a fence.
    for (int i = 0; i < 100 && !(find("M") && find("M")->isBeingPresented()); ++i)
        PlatformClock::advance(AppScriptDriver::kStep), AppScriptDriver::fence();
    // Stops the test if the loop ran out of steps, since the dismissal below has to meet a running
    // presentation to be of any use.
    ASSERT_TRUE(find("M") && find("M")->isBeingPresented());
    auto dismissKey = script.start("nav.dismissModal('d', 'M', {})");
    EXPECT_EQ(script.settle(showKey)["value"], "M");
    EXPECT_EQ(script.settle(dismissKey)["value"], "M");
    EXPECT_TRUE(presentedIds().empty());
    // The presentation is not cut short: the show completes first, and then the dismissal is
    // carried out and reported.
    EXPECT_EQ(modalEventsOf(script.takeEvents()),
              (Strings{"completed showModal s", "dismissed M 1", "completed dismissModal d"}));

    // Two dismissals of one modal, the second while the first runs.
    ASSERT_EQ(show("N")["state"], "resolved");
    script.takeEvents();
    auto first = script.start("nav.dismissModal('d1', 'N', {})");
    auto second = script.start("nav.dismissModal('d2', 'N', {})");
    EXPECT_EQ(script.settle(first)["value"], "N");
    EXPECT_EQ(script.settle(second)["value"], "N");
    EXPECT_TRUE(presentedIds().empty());
    // The second command joins the dismissal already running. N is reported as dismissed once, yet
    // both commands complete, in the order they were asked for, and both answer with N.
    EXPECT_EQ(modalEventsOf(script.takeEvents()),
              (Strings{"dismissed N 1", "completed dismissModal d1", "completed dismissModal d2"}));
    expectManagerIdle();
}

TEST_F(Modals, ASetRootForgetsTheModalsItReplaces) {
    ASSERT_EQ(show("M")["state"], "resolved");
    // M is still up when the root is replaced. The manager has to drop it without a dismissal
    // command, or it would keep an entry for a modal that has gone.
    ASSERT_EQ(setRootStack({"B"})["state"], "resolved");
    expectManagerIdle();
    // The new root presents again.
    EXPECT_EQ(show("N")["value"], "N");
    EXPECT_EQ(presentedIds(), Strings{"N"});
}

TEST_F(Modals, ADismissalWithOptionsNoScreenCouldShowIsRejectedAndChangesNothing) {
    // Builds a modal with two screens, so the rejected command can name M2, a pushed screen with
    // options of its own, rather than the modal's root.
    ASSERT_EQ(script.run("nav.showModal('s', stack('MS', [component('M1')]))")["value"], "MS");
    ASSERT_EQ(script.run("nav.push('p', 'M1', component('M2'))")["value"], "M2");
    script.takeEvents();
    const std::string before = tree();

    // The button has no id, so the options are refused before anything is dismissed. The message
    // gives the path to the faulty entry, topBar.rightButtons[0].id.
    auto outcome = script.run("nav.dismissModal('d', 'M2', {topBar: {rightButtons: [{text: 'no id'}]}})");
    AppScriptDriver::expectRejected(outcome, "dismissModal", "1015",
                                    "dismissModal failed - topBar.rightButtons[0].id is missing");
    script.idle();
    EXPECT_EQ(tree(), before);
    EXPECT_TRUE(modalEventsOf(script.takeEvents()).empty());
    // The screen kept its options: it still pops, and the modal still goes.
    EXPECT_EQ(script.run("nav.pop('pop', 'M2', {})")["state"], "resolved");
    // M2 has been popped, so the dismissal names M1, and the answer is again the modal's root, MS.
    EXPECT_EQ(script.run("nav.dismissModal('d2', 'M1', {})")["value"], "MS");
    EXPECT_TRUE(presentedIds().empty());
}
