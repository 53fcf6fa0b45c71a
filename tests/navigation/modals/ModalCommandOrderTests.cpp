/*
 * Checks what happens when shows, dismissals and root changes are asked for faster than they can
 * be carried out. The commands are built as script text and started together in one turn, which
 * gives one key per command in the same order; settling a key then yields that command's outcome.
 * The tests compare the outcomes, the modals left presented and the reported events with the order
 * of asking. The last test does this for random sequences against a simple model of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/navigation/modals/ModalsFixture.h"

using namespace modal_tests;

namespace {

// The command's id is "s" plus the modal's id, and a stack's single screen is the id plus "in".
// For "S" as a stack this gives command sS, modal S and screen Sin; the tests depend on these
// names when they read events.
std::string showCommand(const std::string& id, bool asStack) {
    return asStack ? "nav.showModal('s" + id + "', stack('" + id + "', [component('" + id + "in')]))"
                   : "nav.showModal('s" + id + "', component('" + id + "'))";
}

std::string dismissCommand(const std::string& id) {
    return "nav.dismissModal('d" + id + "', '" + id + "', {})";
}

}  // namespace

TEST_F(Modals, ADismissalAskedForBeforeItsModalShowedWaitsForIt) {
    // Both commands start in one turn, so the dismissal is asked for while M is not yet up. It has
    // to wait for M instead of being rejected as naming no modal.
    auto keys = startInOneTurn({showCommand("M", false), dismissCommand("M")});
    EXPECT_EQ(script.settle(keys[0])["value"], "M");
    EXPECT_EQ(script.settle(keys[1])["value"], "M");
    script.idle();
    EXPECT_TRUE(presentedIds().empty());
    EXPECT_TRUE(windowHoldsOnlyTheRoot()) << tree();
    EXPECT_EQ(modalEventsOf(script.takeEvents()),
              (Strings{"completed showModal sM", "dismissed M 1", "completed dismissModal dM"}));
    expectManagerIdle();

    // A screen of a modal stack names the stack's modal just as well.
    keys = startInOneTurn({showCommand("S", true), dismissCommand("Sin")});
    // Although the dismissal named the inner screen Sin, both commands answer with S, the id of
    // the modal's root.
    EXPECT_EQ(script.settle(keys[0])["value"], "S");
    EXPECT_EQ(script.settle(keys[1])["value"], "S");
    EXPECT_TRUE(presentedIds().empty());
    expectManagerIdle();
}

TEST_F(Modals, ADismissalOfAModalThatNeverShowedFailsAsTheModalDid) {
    // The setRoot in the same turn replaces M before it is shown. The dismissal waiting for M then
    // has nothing to dismiss and is rejected as well.
    auto keys = startInOneTurn(
        {showCommand("M", false), dismissCommand("M"), "nav.setRoot('r', {root: component('R')})"});
    auto shown = script.settle(keys[0]);
    auto dismissed = script.settle(keys[1]);
    AppScriptDriver::expectRejected(shown, "showModal", "1016", "replaced by setRoot");
    AppScriptDriver::expectRejected(dismissed, "dismissModal", "1016", "replaced by setRoot");
    // The waiting dismissal passes on the very message of the failed show, and not one of its own.
    EXPECT_EQ(dismissed["message"], shown["message"]);
    EXPECT_EQ(script.settle(keys[2])["value"], "R");
    EXPECT_TRUE(presentedIds().empty());
    EXPECT_TRUE(windowHoldsOnlyTheRoot()) << tree();
}

TEST_F(Modals, DismissingAllAfterModalsAskedForInTheSameTurnDismissesThemToo) {
    auto keys = startInOneTurn({showCommand("M", false), showCommand("S", true),
                                "nav.dismissAllModals('all', {})", showCommand("After", false)});
    for (const auto& key : keys) EXPECT_EQ(script.settle(key)["state"], "resolved") << key;
    // The modal asked for after the dismissal stays.
    EXPECT_EQ(presentedIds(), Strings{"After"});
    // Dismissing all reports one event with the id of the topmost modal and the number dismissed:
    // S lies over M, hence "dismissed S 2". The show asked for afterwards completes last.
    EXPECT_EQ(modalEventsOf(script.takeEvents()),
              (Strings{"completed showModal sM", "completed showModal sS", "dismissed S 2",
                       "completed dismissAllModals all", "completed showModal sAfter"}));
}

TEST_F(Modals, ModalsAskedForInOneTurnArePresentedInTheirOrderAndEachDismissalTakesItsOwn) {
    // Stacks take longer to be ready than screens: the order is still the commands'.
    const Strings ids = {"S1", "M2", "S3"};
    auto keys = startInOneTurn({showCommand("S1", true), showCommand("M2", false), showCommand("S3", true)});
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(script.settle(keys[i])["value"], ids[i]);
    EXPECT_EQ(presentedIds(), ids);

    // The dismissals start from the bottom modal, so S1 and M2 are asked to go while others still
    // cover them. Each command has to answer with its own id and not with that of the topmost
    // modal.
    keys = startInOneTurn({dismissCommand("S1"), dismissCommand("M2"), dismissCommand("S3")});
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(script.settle(keys[i])["value"], ids[i]);
    script.idle();
    EXPECT_TRUE(presentedIds().empty());
    EXPECT_TRUE(windowHoldsOnlyTheRoot()) << tree();
    expectManagerIdle();
}

TEST_F(Modals, FiftyModalsAndFiftyDismissalsInOneTurnLeaveNothingUp) {
    std::vector<std::string> commands;
    // Every third modal is a stack, 17 of the 50 (X0, X3 up to X48), so that both kinds are mixed
    // in one queue.
    for (int i = 0; i < 50; ++i) commands.push_back(showCommand("X" + std::to_string(i), i % 3 == 0));
    for (int i = 0; i < 50; ++i) commands.push_back(dismissCommand("X" + std::to_string(i)));
    auto keys = startInOneTurn(commands);
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(script.settle(keys[i], 60)["state"], "resolved") << i;
    script.idle();
    EXPECT_TRUE(presentedIds().empty());
    EXPECT_TRUE(windowHoldsOnlyTheRoot()) << tree();
    expectManagerIdle();
    // Each modal is reported once.
    auto events = modalEventsOf(script.takeEvents());
    // The prefix picks out reports such as "dismissed X0 1" and skips "completed dismissModal
    // dX0", which would otherwise double the count.
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](auto& e) { return e.starts_with("dismissed"); }),
              50);
}

// Shows and dismissals interleaved at random, over turns of the scripts, some with the
// clock moving between them: whatever the interleaving, no modal whose dismissal resolved
// is still presented, and the modals left are presented in the order they were asked for.
TEST_F(Modals, AnyInterleavingOfShowsAndDismissalsLeavesExactlyTheModalsNotDismissed) {
    // Fixed seeds make each sequence repeatable, and the trace names the seed that failed.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        // These containers are the model that the real state is compared with. An id enters them
        // when its command is built, not when the command finishes.
        std::vector<std::string> shown;   // asked for, in order
        std::set<std::string> dismissed;  // asked to be dismissed
        std::map<std::string, std::string> dismissalKeys;
        int next = 0;
        for (int turn = 0; turn < 8; ++turn) {
            std::vector<std::string> commands;
            std::vector<std::string> dismissing;
            // Gives 1 to 5 commands for the turn.
            const int count = 1 + static_cast<int>(random() % 5);
            for (int c = 0; c < count; ++c) {
                // Worked out anew for each command, so a modal shown earlier in the same turn can
                // be dismissed in it and none is dismissed twice.
                std::vector<std::string> up;
                for (auto& id : shown) {
                    if (!dismissed.count(id))
                        up.push_back(id);
                }
                // With nothing left to dismiss, the command has to be a show; otherwise the choice
                // is even.
                if (up.empty() || random() % 2 == 0) {
                    // The seed is part of the id, as in R1x0, so ids do not repeat between rounds
                    // that share one application.
                    const std::string id = "R" + std::to_string(seed) + "x" + std::to_string(next++);
                    commands.push_back(showCommand(id, random() % 2 == 0));
                    shown.push_back(id);
                } else {
                    const auto& id = up[random() % up.size()];
                    commands.push_back(dismissCommand(id));
                    dismissed.insert(id);
                    dismissing.push_back(id);
                }
            }
            auto keys = startInOneTurn(commands);
            // Keys run parallel to the commands, while the second index moves on dismissals alone.
            // For show, dismiss, show, dismiss, the second and fourth keys go to the first and
            // second dismissed ids.
            for (size_t i = 0, d = 0; i < commands.size(); ++i) {
                if (commands[i].starts_with("nav.dismissModal"))
                    dismissalKeys[dismissing[d++]] = keys[i];
            }
            // About half of the turns let 0 to 0.45 pass on the clock, so later commands meet
            // transitions at different stages; the other turns follow at once.
            if (random() % 2 == 0)
                script.idle(0.05 * static_cast<double>(random() % 10));
        }
        for (auto& [id, key] : dismissalKeys) EXPECT_EQ(script.settle(key, 60)["value"], id);
        // Keys of shows are not kept, so this gives the shows still under way time to finish
        // before the presented modals are compared.
        script.idle(2);
        Strings expected;
        for (auto& id : shown) {
            if (!dismissed.count(id))
                expected.push_back(id);
        }
        EXPECT_EQ(presentedIds(), expected);
        EXPECT_TRUE(executor()->modalManager()->pendingDismissals().empty());
        // Clean up for the next seed.
        ASSERT_EQ(
            script.run("nav.dismissAllModals('all', {animations: {dismissModal: {exit: {enabled: false}}}})")
                ["state"],
            "resolved");
        EXPECT_TRUE(windowHoldsOnlyTheRoot()) << tree();
        script.takeEvents();
    }
}
