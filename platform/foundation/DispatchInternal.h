#pragma once

// Shared machinery of the clock, the queues and the main run loop. Not for use
// outside platform/foundation.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/foundation/Dispatch.h"

namespace dispatch_detail {

// Runs a block, logging an exception that escapes it before the process ends,
// as an uncaught exception ends it on the phone.
void invoke(const dispatch_block_t& block, const char* where);

// Counts every change of the work the main run loop waits for: a block posted to the main
// queue, a background block queued or finished, timed work scheduled, handed on or
// cancelled, a keep-alive taken or let go. Work that moves from one of these places to
// another is added to the next before it leaves the last; so a look at all of them during
// which the count did not change has seen every piece of work somewhere.
uint64_t workChanges();
void noteWorkChanged();

// Work posted to the main thread, run by the main run loop.
class MainQueue {
public:
    static MainQueue& shared();
    void post(dispatch_block_t block);
    // Runs one block; false when there was none.
    bool runOne();
    bool isEmpty();
    // Drops every queued block unrun; answers how many.
    size_t discardAll();
    // Waits until a block is posted, the run loop is woken, or the real-time deadline.
    void waitForWork(std::chrono::steady_clock::time_point deadline);
    void wake();

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<dispatch_block_t> blocks_;
    uint64_t wakeups_ = 0;
};

// Real threads for the global and serial queues. Grows when every thread is busy, so
// that blocks which wait on each other cannot starve the pool.
class WorkerPool {
public:
    static WorkerPool& shared();
    void submit(dispatch_block_t block);
    // Blocks queued or running.
    int busy();

private:
    void work();
    std::mutex mutex_;
    std::condition_variable available_;
    std::deque<dispatch_block_t> blocks_;
    int threads_ = 0;
    int idle_ = 0;
    int busy_ = 0;
};

// Timed work on the platform clock.
class Scheduler {
public:
    static Scheduler& shared();
    uint64_t schedule(double due, dispatch_queue_t queue, dispatch_block_t block);
    void cancel(uint64_t id);
    bool hasPending();
    std::optional<double> nextDue();
    // Drops every block not yet handed to its queue; answers how many.
    size_t discardAll();

    double now();
    bool isManual();
    void useManual(double start);
    void useReal();
    // Manual clock: hands the earliest block due at or before `limit` to its queue,
    // moving the clock to its due time. False when none is due.
    bool fireNextDue(double limit);
    void setManualNow(double time);

private:
    struct Entry {
        dispatch_queue_t queue;
        dispatch_block_t block;
    };
    using Key = std::pair<double, uint64_t>;
    double realNow() const;
    void startTimerThreadLocked();
    void timerThread();
    void shiftPendingLocked(double delta);
    void handedOver();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<Key, Entry> entries_;
    std::unordered_map<uint64_t, Key> keys_;
    // Blocks taken from entries_ and not yet handed to their queue.
    int handingOver_ = 0;
    uint64_t nextId_ = 1;
    bool manual_ = false;
    double manualNow_ = 0;
    bool timerThreadStarted_ = false;
    const std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

// Waits on `condition` under `lock` until `ready()` or the platform-clock deadline.
// A manual clock's deadline passes only when the clock is advanced.
template <class Lock, class Ready>
bool waitUntil(Lock& lock, std::condition_variable& condition, dispatch_time_t deadline, Ready ready) {
    using namespace std::chrono;
    while (!ready()) {
        if (deadline == DISPATCH_TIME_FOREVER) {
            condition.wait(lock);
            continue;
        }
        double dueSeconds = static_cast<double>(deadline) / NSEC_PER_SEC;
        double remaining = dueSeconds - Scheduler::shared().now();
        if (remaining <= 0)
            return ready();
        auto slice = Scheduler::shared().isManual() ? duration<double>(0.005) : duration<double>(remaining);
        condition.wait_for(lock, duration_cast<nanoseconds>(slice));
    }
    return true;
}

}  // namespace dispatch_detail
