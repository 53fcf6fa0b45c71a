/*
 * Checks the command object that carries one script request from its call to its answer. A
 * recorder stands in for the script's promise, and the tests look at how often and with what it is
 * answered. The later tests follow the controller a command brings: it waits for the render, is
 * shown by a callback or dropped, and must then be released. Weak pointers show who still owns
 * what, so the order in which strong references are reset is part of each test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "navigation/core/CVXCommand.h"
#include "tests/navigation/support/TestControllers.h"

namespace {

// What the script's promise heard.
struct Answers {
    std::vector<std::string> resolved;
    std::vector<std::pair<std::string, std::string>> rejected;

    // The callbacks keep a pointer to this object, so it must outlive the commands it makes. The
    // tests declare it before the command for that reason, as locals are destroyed in reverse
    // order. The error object passed on rejection is not recorded.
    CVXCommandPtr command(const char* name = "push") {
        return std::make_shared<CVXCommand>(
            name, "c1", [this](const std::string& id) { resolved.push_back(id); },
            [this](const std::string& code, const std::string& message, const NSErrorPtr&) {
                rejected.emplace_back(code, message);
            });
    }
    size_t count() const { return resolved.size() + rejected.size(); }
};

}  // namespace

TEST(Command, ThePromiseSettlesOnceWhicheverWayComesFirst) {
    struct Case {
        const char* name;
        std::function<void(CVXCommand&)> settle;
        bool resolves;
    };
    // Each case tries to settle the same command at least twice, and the first attempt must win.
    // The third goes through the callable handed to the steps, which takes the code as text. The
    // fourth shows that an exception thrown in a guarded step does not escape but counts as a
    // rejection.
    const std::vector<Case> cases = {
        {"resolve, then reject",
         [](CVXCommand& c) {
             c.resolve("A");
             c.reject(CVXErrorCodeLayoutFailed, "x");
         },
         true},
        {"reject, then resolve",
         [](CVXCommand& c) {
             c.reject(CVXErrorCodePopFailed, "no");
             c.resolve("A");
         },
         false},
        {"the steps' rejection, then resolve",
         [](CVXCommand& c) {
             c.rejection()("1012", "no", nullptr);
             c.rejection()("1011", "again", nullptr);
             c.resolve("A");
         },
         false},
        {"an exception in a step, then resolve",
         [](CVXCommand& c) {
             c.guarded([] { throw std::runtime_error("boom"); });
             c.resolve("A");
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Answers answers;
        auto command = answers.command();
        c.settle(*command);
        EXPECT_TRUE(command->settled());
        ASSERT_EQ(answers.count(), 1u);
        EXPECT_EQ(answers.resolved.size(), c.resolves ? 1u : 0u);
    }
    Answers answers;
    auto command = answers.command("pop");
    // The message is built from the command's name and the exception's text, here pop and boom.
    command->guarded([] { throw std::runtime_error("boom"); });
    ASSERT_EQ(answers.rejected.size(), 1u);
    EXPECT_EQ(answers.rejected[0], std::make_pair(std::string("1015"), std::string("pop failed: boom")));
}

TEST(Command, ADroppedCommandRejectsOnlyWhenItWasGivenAReason) {
    Answers answers;
    // The returned pointer is the sole owner, so resetting it destroys the command at once.
    answers.command().reset();
    EXPECT_EQ(answers.count(), 0u) << "no reason: nobody waits on it";

    auto waiting = answers.command();
    waiting->rejectWhenDropped(CVXErrorCodeModalNotFound, "the modal was not dismissed");
    waiting.reset();
    ASSERT_EQ(answers.rejected.size(), 1u);
    EXPECT_EQ(answers.rejected[0],
              std::make_pair(std::string("1013"), std::string("the modal was not dismissed")));

    // The recorder still holds the rejection from the step before, so a count of one afterwards
    // means this drop added nothing.
    auto answered = answers.command();
    answered->rejectWhenDropped(CVXErrorCodeModalNotFound, "never");
    answered->resolve("M");
    answered.reset();
    EXPECT_EQ(answers.rejected.size(), 1u) << "a settled command has its answer";
}

TEST(Command, HoldsItsControllerUntilTheReadyCallbackShowsItAndNoLonger) {
    Answers answers;
    auto command = answers.command();
    auto screen = TestScreen::create("S", {{"topBar", {{"title", {{"text", "T"}}}}}});
    screen->setWaitForRender(true);
    command->bring(screen);
    EXPECT_EQ(command->componentId(), "S");
    EXPECT_EQ(command->options()->topBar->title->text->withDefault(""), "T");

    UIViewControllerPtr shownIn;
    // The callback captures the command variable by reference. A strong copy held inside the
    // command's own callback could keep the command alive through itself.
    command->showWhenReady([&] { shownIn = command->controller(); });
    std::weak_ptr<TestScreen> weakScreen = screen;
    // Gives up the test's own reference, so from here on whether the screen survives depends on
    // the command.
    screen.reset();
    command->render();
    ASSERT_FALSE(weakScreen.expired()) << "a controller still rendering is the command's";
    EXPECT_TRUE(command->waitsForReady());
    EXPECT_TRUE(command->isPending());

    // Signals that the content is rendered, which runs the ready callback. That copies the
    // controller into shownIn, now its one remaining owner, so resetting shownIn shows whether the
    // command has let go. Showing alone does not answer the promise.
    weakScreen.lock()->contentDidAppear();
    EXPECT_EQ(shownIn, weakScreen.lock());
    EXPECT_FALSE(command->waitsForReady());
    shownIn.reset();
    EXPECT_TRUE(weakScreen.expired()) << "once shown, the tree it went into holds it";
    EXPECT_EQ(answers.count(), 0u);
}

TEST(Command, DroppingAnUnshownCommandFreesItsControllerAndRejects) {
    Answers answers;
    auto command = answers.command("showModal");
    auto screen = TestScreen::create("M");
    screen->setWaitForRender(true);
    command->bring(screen);
    bool shown = false;
    command->showWhenReady([&] { shown = true; });
    command->render();
    std::weak_ptr<TestScreen> weakScreen = screen;
    // With both strong references given up, the command keeps the screen and the waiting callback
    // keeps the command. Neither goes away until the command is told to drop.
    screen.reset();
    std::weak_ptr<CVXCommand> weakCommand = command;
    command.reset();
    ASSERT_FALSE(weakCommand.expired()) << "the ready callback holds the command";

    // The locked pointer is a temporary that keeps the command alive during the call and is gone
    // at the end of the statement, so the command can be checked as expired on the lines below.
    weakCommand.lock()->dropUnshown("was dropped");
    EXPECT_TRUE(weakScreen.expired());
    EXPECT_TRUE(weakCommand.expired());
    EXPECT_FALSE(shown);
    ASSERT_EQ(answers.rejected.size(), 1u);
    // The text passed to the drop is only the ending. The command puts its own name and the id of
    // the controller it brought in front.
    EXPECT_EQ(
        answers.rejected[0],
        std::make_pair(std::string("1016"), std::string("showModal failed - componentId 'M' was dropped")));
}
