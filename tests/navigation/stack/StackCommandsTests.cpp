/*
 * Runs the stack commands natively against a stack on show and checks when they complete, what
 * they hand over and how they fail. An unanimated command has completed by the time the call
 * returns; an animated one completes only after the test clock has been advanced by the
 * transition's duration. Completions are counted or their screens recorded, rejections go into a
 * Rejection through recordInto, and ids turns the stack into names to compare. Because completion
 * may come late, the checks are placed both before and after each advance.
 */
#include <gtest/gtest.h>

#include "navigation/core/CVXErrorHandler.h"
#include "navigation/stack/UINavigationController+CVXCommands.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/quartz/CATransaction.h"
#include "platform/runtime/RCTI18nUtil.h"
#include "platform/uikit/UINavigationBar.h"
#include "tests/navigation/stack/StackFixture.h"

namespace {

// What a reject block was called with. The count tells a single rejection from none or several;
// the other members hold the latest call only.
struct Rejection {
    int count = 0;
    std::string code;
    std::string message;
    NSErrorPtr error;
};

// The block keeps a reference to the record, so the record must outlive every command that was
// given the block, including animated ones that are still running.
RCTPromiseRejectBlock recordInto(Rejection& rejection) {
    return [&rejection](const std::string& code, const std::string& message, const NSErrorPtr& error) {
        ++rejection.count;
        rejection.code = code;
        rejection.message = message;
        rejection.error = error;
    };
}

// Keeps the order of the input, which for a stack runs from the root to the top.
std::vector<std::string> ids(const std::vector<UIViewControllerPtr>& controllers) {
    std::vector<std::string> result;
    for (const auto& vc : controllers) result.push_back(vc->dumpIdentifier());
    return result;
}

class StackCommands : public StackFixture {};

}  // namespace

TEST_F(StackCommands, PushAndPopCompleteAtOnceUnanimatedAndAfterTheTransitionAnimated) {
    auto nc = show(stack("stack", {screen("s1")}));
    int pushed = 0;
    CVXCommands::push(
        nc, screen("s2"), nc->topViewController(), false, [&] { ++pushed; }, nullptr);
    // Checked with no advance of the clock: the unanimated push has completed inside the call.
    EXPECT_EQ(pushed, 1);
    EXPECT_EQ(ids(nc->viewControllers()), (std::vector<std::string>{"s1", "s2"}));

    CVXCommands::push(
        nc, screen("s3"), nc->topViewController(), true, [&] { ++pushed; }, nullptr);
    // Runs what the main loop has pending without moving the clock on. The count stays at 1, so
    // the completion waits for the transition and not merely for the next turn of the loop.
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_EQ(pushed, 1) << "an animated push completes when its transition has ended";
    advance(UINavigationTransitionDuration);
    EXPECT_EQ(pushed, 2);
    EXPECT_EQ(nc->topViewController()->dumpIdentifier(), "s3");

    int popped = 0;
    // One record serves both pops below, so the single check of its count at the end covers the
    // animated and the unanimated one.
    Rejection rejection;
    CVXCommands::popAnimated(
        nc, true, [&] { ++popped; }, recordInto(rejection));
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_EQ(popped, 0);
    advance(UINavigationTransitionDuration);
    EXPECT_EQ(popped, 1);
    // The stack is down to s1 and s2 here, so this pop succeeds as well and leaves the root alone.
    CVXCommands::popAnimated(
        nc, false, [&] { ++popped; }, recordInto(rejection));
    EXPECT_EQ(popped, 2);
    EXPECT_EQ(rejection.count, 0);
    EXPECT_EQ(ids(nc->viewControllers()), (std::vector<std::string>{"s1"}));
}

TEST_F(StackCommands, FailedCommandsRejectInTheLibrarysForm) {
    // All cases share this stack of one. That works because a failed command must leave it as it
    // was, which is checked at the end of every round.
    auto nc = show(stack("stack", {screen("s1")}));
    // A real screen that was never put in the stack, for the case where popTo is given a
    // controller it cannot find.
    auto outsider = screen("elsewhere");
    // Each case runs one command with the given reject block and counts its completions, since
    // popAnimated and popTo take completion blocks of different shapes.
    struct Case {
        const char* name;
        std::function<void(const RCTPromiseRejectBlock&, int& completed)> run;
        const char* code;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"pop the root, unanimated",
         [&](const RCTPromiseRejectBlock& reject, int& completed) {
             CVXCommands::popAnimated(
                 nc, false, [&] { ++completed; }, reject);
         },
         "1012", "popping component failed"},
        {"pop the root, animated",
         [&](const RCTPromiseRejectBlock& reject, int& completed) {
             CVXCommands::popAnimated(
                 nc, true, [&] { ++completed; }, reject);
         },
         "1012", "popping component failed"},
        {"pop to a screen of no stack",
         [&](const RCTPromiseRejectBlock& reject, int& completed) {
             CVXCommands::popTo(
                 nc, outsider, true, [&](const auto&) { ++completed; }, reject);
         },
         "1011", "component not found in stack"},
        {"pop to nothing",
         [&](const RCTPromiseRejectBlock& reject, int& completed) {
             CVXCommands::popTo(
                 nc, nullptr, false, [&](const auto&) { ++completed; }, reject);
         },
         "1011", "component not found in stack"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rejection rejection;
        int completed = 0;
        c.run(recordInto(rejection), completed);
        // Gives an animated command the time to finish, so that a completion arriving late would
        // still be counted before the check for none.
        advance(UINavigationTransitionDuration);
        EXPECT_EQ(completed, 0);
        // Exactly one rejection is required before its contents are read.
        ASSERT_EQ(rejection.count, 1);
        EXPECT_EQ(rejection.code, c.code);
        EXPECT_EQ(rejection.message, c.message);
        // The error must exist before its domain and code are read below.
        ASSERT_TRUE(rejection.error);
        EXPECT_EQ(rejection.error->domain(), "com.corvexkit");
        // The code travels twice, as the string "1012" in the rejection and as the number 1012 in
        // the error, and the two must agree.
        EXPECT_EQ(rejection.error->code(), std::stol(c.code));
        EXPECT_EQ(ids(nc->viewControllers()), (std::vector<std::string>{"s1"}));
    }
    // Without a rejection block a failure is silent.
    CVXCommands::popAnimated(
        nc, false, [] {}, nullptr);
}

TEST_F(StackCommands, PopToAndPopToRootHandOverThePoppedScreens) {
    auto s1 = screen("s1");
    auto s2 = screen("s2");
    auto nc = show(stack("stack", {s1}));
    // Builds s1 to s4 without animation, so the stack is complete when the first pop is issued. A
    // push accepts null for both of its blocks.
    for (auto vc : {s2, screen("s3"), screen("s4")})
        CVXCommands::push(nc, vc, nullptr, false, nullptr, nullptr);

    std::vector<std::string> popped;
    Rejection rejection;
    CVXCommands::popTo(
        nc, s2, true, [&](const auto& controllers) { popped = ids(controllers); }, recordInto(rejection));
    // The pop has been issued, but its screens are handed over only once the transition ends.
    EXPECT_TRUE(popped.empty());
    advance(UINavigationTransitionDuration);
    // The popped screens come in stack order, lowest first, and s2, the target, is not among them.
    EXPECT_EQ(popped, (std::vector<std::string>{"s3", "s4"}));

    // Popping to the screen on top pops nothing and still completes.
    popped = {"unchanged"};
    // The list was filled beforehand so that finding it empty proves the completion ran and handed
    // over no screens, rather than never having run.
    CVXCommands::popTo(
        nc, s2, false, [&](const auto& controllers) { popped = ids(controllers); }, recordInto(rejection));
    EXPECT_TRUE(popped.empty());

    CVXCommands::popToRoot(
        nc, s2, false, [&](const auto& controllers) { popped = ids(controllers); }, nullptr);
    EXPECT_EQ(popped, (std::vector<std::string>{"s2"}));
    // The stack already holds just its root. The list still contains s2 from the pop before, so
    // its being empty afterwards again shows that the completion was called.
    CVXCommands::popToRoot(
        nc, s1, false, [&](const auto& controllers) { popped = ids(controllers); }, nullptr);
    EXPECT_TRUE(popped.empty());
    EXPECT_EQ(rejection.count, 0);
    EXPECT_EQ(ids(nc->viewControllers()), (std::vector<std::string>{"s1"}));
}

TEST_F(StackCommands, SetStackChildrenReplacesTheStack) {
    auto nc = show(stack("stack", {screen("s1"), screen("s2")}));
    int completed = 0;
    // None of the new screens was in the stack before. The animated replacement completes after
    // the transition, and the last screen given ends up on top.
    CVXCommands::setStackChildren(
        nc, {screen("a"), screen("b"), screen("c")}, nullptr, true, [&] { ++completed; }, nullptr);
    EXPECT_EQ(completed, 0);
    advance(UINavigationTransitionDuration);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(ids(nc->viewControllers()), (std::vector<std::string>{"a", "b", "c"}));
    // The same command without animation completes within the call, and three screens give way to
    // one.
    CVXCommands::setStackChildren(
        nc, {screen("d")}, nullptr, false, [&] { ++completed; }, nullptr);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(ids(nc->viewControllers()), (std::vector<std::string>{"d"}));
}

TEST_F(StackCommands, APushTurnsTheStackToTheScriptsWritingDirectionAndTracesItself) {
    auto nc = show(stack("stack", {screen("s1")}));
    // Must exist before the pushes whose log lines it is to hold.
    NSLogCapture log;
    // The stack is already on show when the direction changes, so it is the push that has to bring
    // the view and the bar into line.
    RCTI18nUtil::sharedInstance().forceRTL(true);
    CVXCommands::push(nc, screen("s2"), nullptr, false, nullptr, nullptr);
    EXPECT_EQ(nc->view()->semanticContentAttribute(), UISemanticContentAttribute::ForceRightToLeft);
    EXPECT_EQ(nc->navigationBar()->semanticContentAttribute(), UISemanticContentAttribute::ForceRightToLeft);

    // Switching back shows that a push sets left to right explicitly instead of merely leaving the
    // attribute alone.
    RCTI18nUtil::sharedInstance().forceRTL(false);
    CVXCommands::push(nc, screen("s3"), nullptr, false, nullptr, nullptr);
    EXPECT_EQ(nc->view()->semanticContentAttribute(), UISemanticContentAttribute::ForceLeftToRight);
    EXPECT_EQ(nc->navigationBar()->semanticContentAttribute(), UISemanticContentAttribute::ForceLeftToRight);
    EXPECT_TRUE(log.contains("About to push a controller <CVXComponentViewController"));
}

TEST_F(StackCommands, APushThatRaisesLeavesNoTransactionOpen) {
    auto s1 = screen("s1");
    auto nc = show(stack("stack", {s1}));
    int completed = 0;
    // s1 is already in the stack, and pushing a controller a second time raises. The exception
    // must reach the caller.
    EXPECT_THROW(CVXCommands::push(
                     nc, s1, nullptr, true, [&] { ++completed; }, nullptr),
                 NSException);
    // The push raised partway through, and a transaction left open would enclose the ones that
    // later commands begin.
    EXPECT_EQ(CATransaction::depth(), 0u);
    advance(UINavigationTransitionDuration);
    // The clock has been moved past a whole transition, so the failed push does not complete
    // belatedly either.
    EXPECT_EQ(completed, 0);

    // Later commands complete as usual.
    CVXCommands::push(
        nc, screen("s2"), nullptr, true, [&] { ++completed; }, nullptr);
    advance(UINavigationTransitionDuration);
    // A count of exactly 1 belongs to the second push alone; the completion of the failed one has
    // not been carried over into it.
    EXPECT_EQ(completed, 1);
}
