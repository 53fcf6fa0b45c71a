/*
 * Queues commands in arrival order and runs their steps from the front. enter() adds an entry
 * without a step, runInTurn() fills it in, and runReadySteps() stops at the first unsettled
 * command that has none. With A and B entered, B's step is stored if it comes first; when A's
 * arrives, one loop runs A and then B.
 */
#include "navigation/core/CVXCommandOrder.h"

#include <algorithm>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSThread.h"

void CVXCommandOrder::enter(const CVXCommandPtr& command) {
    NSAssertMainThread();
    if (!command || command->settled())
        return;
    entries_.push_back({command, nullptr});
    std::weak_ptr<CVXCommandOrder> weakSelf = self<CVXCommandOrder>();
    command->whenSettled([weakSelf](const auto&) {
        if (auto order = weakSelf.lock())
            order->scheduleRun();
    });
}

void CVXCommandOrder::runInTurn(const CVXCommandPtr& command, std::function<void()> step) {
    NSAssertMainThread();
    auto entry = std::find_if(entries_.begin(), entries_.end(),
                              [&](const Entry& e) { return e.command.lock() == command; });
    if (entry == entries_.end()) {
        if (!command->settled())
            step();
        return;
    }
    entry->step = std::move(step);
    runReadySteps();
}

void CVXCommandOrder::runAhead(const CVXCommandPtr& command, std::function<void()> step) {
    NSAssertMainThread();
    // An entry left here without a step would hold up the later ones until this command settled.
    std::erase_if(entries_, [&](const Entry& e) { return e.command.lock() == command; });
    step();
    runReadySteps();
}

void CVXCommandOrder::scheduleRun() {
    std::weak_ptr<CVXCommandOrder> weakSelf = self<CVXCommandOrder>();
    dispatch_async(dispatch_get_main_queue(), [weakSelf] {
        if (auto order = weakSelf.lock())
            order->runReadySteps();
    });
}

void CVXCommandOrder::runReadySteps() {
    // A step may make the next command ready: the outer call runs it.
    if (running_)
        return;
    running_ = true;
    // Resets the flag even when a step throws; otherwise no later call would get past the check.
    struct Done {
        bool& running;
        ~Done() { running = false; }
    } done{running_};
    while (!entries_.empty()) {
        auto& front = entries_.front();
        auto command = front.command.lock();
        // A command that settled meanwhile (rejected, dropped) has no step to take.
        if (!command || command->settled()) {
            entries_.pop_front();
            continue;
        }
        if (!front.step)
            break;
        // Step and entry leave the queue before the call, because the step may itself enter
        // commands or erase entries.
        auto step = std::move(front.step);
        entries_.pop_front();
        step();
    }
}
