/*
 * Keeps one stack of open transactions, each with optional settings and perhaps a completion
 * group. Registering an animation raises the count of every group on the stack and returns a
 * closure that lowers them again; committing pops the frame and marks its group committed. A block
 * needs both the commit and a count of zero, whichever comes last. Setters open an implicit frame
 * when the stack is empty, so that frame can only be at the bottom.
 */
#include "platform/quartz/CATransaction.h"

#include <optional>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSThread.h"

namespace {

// One completion block and the animations it waits for.
struct CompletionGroup {
    std::function<void()> block;
    int pending = 0;
    bool committed = false;
    bool ran = false;
};

struct Frame {
    bool implicit = false;
    std::optional<double> duration;
    // An engaged optional holding nullptr is a real setting: it ends the outward search, where an
    // unset one passes it on.
    std::optional<std::shared_ptr<CAMediaTimingFunction>> timingFunction;
    std::optional<bool> disableActions;
    std::shared_ptr<CompletionGroup> group;
};

struct State {
    std::vector<Frame> stack;
    // The implicit transaction's turn came while explicit ones were still open above it.
    bool implicitCommitDue = false;
};

State& state() {
    static State s;
    return s;
}

void runIfDone(const std::shared_ptr<CompletionGroup>& group) {
    if (!group->committed || group->pending > 0 || group->ran)
        return;
    // Marked and emptied before the call, so a block that leads back here cannot run twice.
    group->ran = true;
    auto block = std::move(group->block);
    group->block = nullptr;
    if (block)
        block();
}

void commitFrame(Frame frame) {
    auto group = std::move(frame.group);
    if (!group)
        return;
    group->committed = true;
    // With animations still pending nothing is queued; the last one to end runs the block. The
    // count cannot rise by then, as the frame has left the stack.
    if (group->pending == 0)
        dispatch_async(dispatch_get_main_queue(), [group] { runIfDone(group); });
}

void commitImplicit() {
    State& s = state();
    if (s.stack.empty() || !s.stack.front().implicit)
        return;
    // Nested frames still inherit settings from the implicit one and count animations in its
    // group, so it must outlast them.
    if (s.stack.size() > 1) {
        s.implicitCommitDue = true;
        return;
    }
    Frame frame = std::move(s.stack.front());
    s.stack.clear();
    s.implicitCommitDue = false;
    commitFrame(std::move(frame));
}

Frame& currentFrame() {
    State& s = state();
    if (s.stack.empty()) {
        Frame frame;
        frame.implicit = true;
        s.stack.push_back(std::move(frame));
        dispatch_async(dispatch_get_main_queue(), commitImplicit);
    }
    return s.stack.back();
}

}  // namespace

void CATransaction::begin() {
    NSAssertMainThread();
    state().stack.emplace_back();
}

void CATransaction::commit() {
    NSAssertMainThread();
    State& s = state();
    if (s.stack.empty() || s.stack.back().implicit) {
        NSLog("CATransaction commit without a matching begin");
        return;
    }
    Frame frame = std::move(s.stack.back());
    s.stack.pop_back();
    commitFrame(std::move(frame));
    // For example, a setter opens the implicit frame (depth 1), begin makes it 2, and the queued
    // commit only sets the flag; this commit returns to depth 1 and finishes the job.
    if (s.implicitCommitDue && s.stack.size() == 1)
        commitImplicit();
}

double CATransaction::animationDuration() {
    const auto& stack = state().stack;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (it->duration)
            return *it->duration;
    return 0.25;
}

void CATransaction::setAnimationDuration(double duration) {
    currentFrame().duration = duration;
}

std::shared_ptr<CAMediaTimingFunction> CATransaction::animationTimingFunction() {
    const auto& stack = state().stack;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (it->timingFunction)
            return *it->timingFunction;
    return nullptr;
}

void CATransaction::setAnimationTimingFunction(std::shared_ptr<CAMediaTimingFunction> function) {
    currentFrame().timingFunction = std::move(function);
}

bool CATransaction::disableActions() {
    const auto& stack = state().stack;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (it->disableActions)
            return *it->disableActions;
    return false;
}

void CATransaction::setDisableActions(bool disable) {
    currentFrame().disableActions = disable;
}

std::function<void()> CATransaction::completionBlock() {
    const auto& stack = state().stack;
    // Unlike the settings, the block is not looked up in outer transactions.
    if (stack.empty() || !stack.back().group)
        return nullptr;
    return stack.back().group->block;
}

void CATransaction::setCompletionBlock(std::function<void()> block) {
    NSAssertMainThread();
    Frame& frame = currentFrame();
    if (!block) {
        frame.group = nullptr;
        return;
    }
    // A fresh group starts at zero; animations added earlier keep counting down the old group,
    // which is no longer committed with this frame.
    frame.group = std::make_shared<CompletionGroup>();
    frame.group->block = std::move(block);
}

size_t CATransaction::depth() {
    return state().stack.size();
}

CATransaction::AnimationEnded CATransaction::registerPendingAnimation() {
    NSAssertMainThread();
    std::vector<std::shared_ptr<CompletionGroup>> groups;
    for (Frame& frame : state().stack) {
        if (!frame.group)
            continue;
        ++frame.group->pending;
        groups.push_back(frame.group);
    }
    if (groups.empty())
        return [] {};
    // Copies of the returned function share this flag, so calling two of them still lowers each
    // count once.
    auto ended = std::make_shared<bool>(false);
    return [groups = std::move(groups), ended] {
        if (*ended)
            return;
        *ended = true;
        // Groups were gathered from the bottom of the stack, so outer blocks that become ready run
        // before inner ones, inside this call.
        for (const auto& group : groups) {
            --group->pending;
            runIfDone(group);
        }
    };
}
