/*
 * Collects reset functions in a mutex-guarded list and runs them in the order of their
 * registration; separately, it empties the main queue and the scheduler. Functions stay registered
 * after a run, so resetAll can be repeated.
 */
#include "platform/foundation/PlatformStandIns.h"

#include <mutex>
#include <vector>

#include "platform/foundation/DispatchInternal.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSThread.h"

namespace {

std::mutex& resetsMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::vector<std::function<void()>>& resets() {
    // Built on first use, so a registration during static initialisation finds the list ready
    // whichever source is initialised first.
    static auto* registered = new std::vector<std::function<void()>>;
    return *registered;
}

}  // namespace

void PlatformStandIns::registerReset(std::function<void()> reset) {
    std::lock_guard lock(resetsMutex());
    resets().push_back(std::move(reset));
}

void PlatformStandIns::resetAll() {
    // The functions run from a copy with the lock released, so one of them may call registerReset
    // without a deadlock; what it adds first runs at the next resetAll.
    std::vector<std::function<void()>> all;
    {
        std::lock_guard lock(resetsMutex());
        all = resets();
    }
    for (auto& reset : all) reset();
}

void PlatformStandIns::discardPendingWork() {
    if (!NSThread::isMainThread())
        NSException::raise(NSInternalInconsistencyException,
                           "PlatformStandIns::discardPendingWork runs on the main thread");
    using namespace dispatch_detail;
    // Until nothing is left: a dropped block's captures may post or schedule more as they go.
    while (MainQueue::shared().discardAll() + Scheduler::shared().discardAll() > 0) {
    }
}
