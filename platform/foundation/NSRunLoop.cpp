#include "platform/foundation/NSRunLoop.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchInternal.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSThread.h"

using namespace dispatch_detail;

namespace {
void requireMainThread(const char* what) {
    if (!NSThread::isMainThread())
        NSException::raise(NSInternalInconsistencyException, std::string(what) + " runs on the main thread");
}
}  // namespace

NSRunLoop& NSRunLoop::mainRunLoop() {
    static auto* loop = new NSRunLoop;
    return *loop;
}

bool NSRunLoop::hasMoreWork() {
    // Work moves between these places while they are looked at one after the other (a
    // background block posts to the main queue and finishes, the script thread hands a
    // block to a background queue and lets its keep-alive go): a look that saw nothing is
    // trusted only when no work changed place during it.
    for (;;) {
        uint64_t changes = workChanges();
        if (!MainQueue::shared().isEmpty() || Scheduler::shared().hasPending() ||
            WorkerPool::shared().busy() > 0 || keepAlive_.load() > 0)
            return true;
        if (workChanges() == changes)
            return false;
    }
}

void NSRunLoop::run() {
    requireMainThread("NSRunLoop::run");
    stopRequested_ = false;
    auto& main = MainQueue::shared();
    auto& scheduler = Scheduler::shared();
    while (!stopRequested_) {
        if (main.runOne())
            continue;
        if (!hasMoreWork())
            return;
        if (scheduler.isManual() && WorkerPool::shared().busy() == 0 && keepAlive_.load() == 0) {
            if (auto due = scheduler.nextDue()) {
                PlatformClock::advance(*due - scheduler.now());
                continue;
            }
        }
        main.waitForWork(std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
    }
    stopRequested_ = false;
}

void NSRunLoop::stop() {
    stopRequested_ = true;
    MainQueue::shared().wake();
}

bool NSRunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
    requireMainThread("NSRunLoop::runUntil");
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(timeoutSeconds));
    auto& main = MainQueue::shared();
    for (;;) {
        while (!done() && main.runOne()) {
        }
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        main.waitForWork(
            std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(20)));
    }
}

void NSRunLoop::runPending() {
    requireMainThread("NSRunLoop::runPending");
    while (MainQueue::shared().runOne()) {
    }
}

bool NSRunLoop::runUntilIdle(double timeoutSeconds) {
    // The count is read first: with no other thread busy nothing can post to the main
    // queue behind our back, so a queue found empty after it stays empty.
    auto& main = MainQueue::shared();
    return runUntil([&] { return keepAlive_.load() == 0 && main.isEmpty(); }, timeoutSeconds);
}

void NSRunLoop::retainKeepAlive() {
    ++keepAlive_;
    noteWorkChanged();
}

void NSRunLoop::releaseKeepAlive() {
    int left = --keepAlive_;
    noteWorkChanged();
    if (left <= 0)
        MainQueue::shared().wake();
}
