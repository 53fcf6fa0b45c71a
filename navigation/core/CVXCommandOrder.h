#pragma once

#include <deque>
#include <functional>
#include <memory>

#include "navigation/core/CVXCommand.h"
#include "platform/foundation/NSObject.h"

// Keeps the steps of commands in the order the commands came, whatever order they become
// ready in: a command entered here runs its step once every command entered before it has
// run its own or settled without one. A command entered here that settles without a step
// lets the others go on (from the main queue, never inside the settling code).
//
// Main thread only.
class CVXCommandOrder : public NSObject {
public:
    void enter(const CVXCommandPtr& command);
    // Runs `step` in the command's turn: now when every command entered before it is done,
    // later otherwise. A command not entered runs it at once.
    void runInTurn(const CVXCommandPtr& command, std::function<void()> step);
    // Runs `step` now, ahead of any command entered before it; the commands entered after it
    // still wait for it.
    void runAhead(const CVXCommandPtr& command, std::function<void()> step);

private:
    struct Entry {
        std::weak_ptr<CVXCommand> command;
        std::function<void()> step;
    };
    // Runs the steps that have come to their turn.
    void runReadySteps();
    void scheduleRun();

    std::deque<Entry> entries_;
    bool running_ = false;
};
