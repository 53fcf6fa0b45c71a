/*
 * Holds timed blocks in a map ordered by due time and hands each one to its dispatch queue when
 * due. Under the real clock a detached thread sleeps until the earliest entry is due; under the
 * manual clock that thread idles, and PlatformClock::advance moves the time and fires entries from
 * the main thread. One mutex guards the entries, the clock mode and the count of blocks taken out
 * but not yet queued. The condition variable tells the thread that entries or mode have changed.
 */
#include <thread>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchInternal.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSThread.h"

namespace dispatch_detail {

Scheduler& Scheduler::shared() {
    static auto* scheduler = new Scheduler;
    return *scheduler;
}

double Scheduler::realNow() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
}

double Scheduler::now() {
    std::lock_guard lock(mutex_);
    return manual_ ? manualNow_ : realNow();
}

bool Scheduler::isManual() {
    std::lock_guard lock(mutex_);
    return manual_;
}

uint64_t Scheduler::schedule(double due, dispatch_queue_t queue, dispatch_block_t block) {
    std::lock_guard lock(mutex_);
    uint64_t id = nextId_++;
    // The id breaks ties: blocks due at 5.0 with ids 7 and 8 have the keys (5.0, 7) and (5.0, 8),
    // so they fire in the order they were scheduled. keys_ leads from an id back to its key, which
    // cancel needs to find the entry.
    Key key{due, id};
    entries_.emplace(key, Entry{std::move(queue), std::move(block)});
    keys_.emplace(id, key);
    noteWorkChanged();
    if (!manual_)
        startTimerThreadLocked();
    // The timer thread may be asleep until a later due time than this one, so it has to look
    // again.
    changed_.notify_all();
    return id;
}

void Scheduler::cancel(uint64_t id) {
    bool emptied = false;
    {
        std::lock_guard lock(mutex_);
        auto it = keys_.find(id);
        // A block that has already been taken out for its queue is no longer listed, so cancelling
        // it does nothing.
        if (it == keys_.end())
            return;
        entries_.erase(it->second);
        keys_.erase(it);
        noteWorkChanged();
        emptied = entries_.empty() && handingOver_ == 0;
        changed_.notify_all();
    }
    if (emptied)
        MainQueue::shared().wake();
}

bool Scheduler::hasPending() {
    std::lock_guard lock(mutex_);
    return !entries_.empty() || handingOver_ > 0;
}

size_t Scheduler::discardAll() {
    std::map<Key, Entry> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(entries_);
        keys_.clear();
        noteWorkChanged();
        changed_.notify_all();
    }
    // Released outside the lock: what they hold may schedule or cancel work as it goes.
    return dropped.size();
}

std::optional<double> Scheduler::nextDue() {
    std::lock_guard lock(mutex_);
    if (entries_.empty())
        return std::nullopt;
    return entries_.begin()->first.first;
}

// Moves every due time by delta so that a change of clock keeps the time left. With real time
// 12.5, an entry due at 15.0 and a manual start of 100, delta is 87.5 and the entry becomes due at
// 102.5, still 2.5 away. Ids are kept, so cancel still finds the entries. The caller holds the
// lock.
void Scheduler::shiftPendingLocked(double delta) {
    std::map<Key, Entry> shifted;
    for (auto& [key, entry] : entries_) {
        Key moved{key.first + delta, key.second};
        keys_[key.second] = moved;
        shifted.emplace(moved, std::move(entry));
    }
    entries_ = std::move(shifted);
}

void Scheduler::useManual(double start) {
    std::lock_guard lock(mutex_);
    // Only a change from the real clock shifts the entries; a repeated call in manual mode sets
    // the time and leaves due times as they are.
    if (!manual_)
        shiftPendingLocked(start - realNow());
    manual_ = true;
    manualNow_ = start;
    changed_.notify_all();
}

void Scheduler::useReal() {
    std::lock_guard lock(mutex_);
    if (manual_)
        shiftPendingLocked(realNow() - manualNow_);
    manual_ = false;
    // Work scheduled under the manual clock does not start the thread, so this may be the first
    // need for it.
    if (!entries_.empty())
        startTimerThreadLocked();
    changed_.notify_all();
}

void Scheduler::setManualNow(double time) {
    std::lock_guard lock(mutex_);
    // An earlier time is ignored, so this call cannot move the clock back.
    if (time > manualNow_)
        manualNow_ = time;
}

bool Scheduler::fireNextDue(double limit) {
    Entry entry;
    {
        std::lock_guard lock(mutex_);
        // Dispatch times are whole nanoseconds: work due within a nanosecond of the
        // limit is due now, whatever the rounding of the seconds it came from.
        if (entries_.empty() || entries_.begin()->first.first > limit + 1e-9)
            return false;
        auto first = entries_.begin();
        // Steps the clock to the entry's due time, not to the limit, so that a block run before
        // the next step sees the time it was due. An overdue entry leaves the clock alone.
        if (first->first.first > manualNow_)
            manualNow_ = first->first.first;
        entry = std::move(first->second);
        keys_.erase(first->first.second);
        entries_.erase(first);
        // Keeps hasPending() true while the block is in neither the map nor its queue.
        ++handingOver_;
    }
    dispatch_async(entry.queue, std::move(entry.block));
    handedOver();
    return true;
}

void Scheduler::handedOver() {
    std::lock_guard lock(mutex_);
    --handingOver_;
    noteWorkChanged();
}

void Scheduler::startTimerThreadLocked() {
    if (timerThreadStarted_)
        return;
    // Set under the lock, so at most one thread is started. It never ends, which is sound only
    // because the shared scheduler is never deleted.
    timerThreadStarted_ = true;
    std::thread([this] { timerThread(); }).detach();
}

void Scheduler::timerThread() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (manual_ || entries_.empty()) {
            changed_.wait(lock);
            continue;
        }
        auto first = entries_.begin();
        double wait = first->first.first - realNow();
        if (wait > 0) {
            // The wait can end early, for an earlier entry, a cancellation or a change of clock,
            // so the loop checks everything afresh instead of firing.
            changed_.wait_for(lock, std::chrono::duration<double>(wait));
            continue;
        }
        Entry entry = std::move(first->second);
        keys_.erase(first->first.second);
        entries_.erase(first);
        // Pending until its queue has it, so the main run loop does not end in between.
        ++handingOver_;
        lock.unlock();
        dispatch_async(entry.queue, std::move(entry.block));
        lock.lock();
        --handingOver_;
        noteWorkChanged();
        if (entries_.empty() && handingOver_ == 0)
            MainQueue::shared().wake();
    }
}

}  // namespace dispatch_detail

using dispatch_detail::Scheduler;

double PlatformClock::now() {
    return Scheduler::shared().now();
}
bool PlatformClock::isManual() {
    return Scheduler::shared().isManual();
}
void PlatformClock::useManualClock(double start) {
    Scheduler::shared().useManual(start);
}
void PlatformClock::useRealClock() {
    Scheduler::shared().useReal();
}

void PlatformClock::advance(double seconds) {
    auto& scheduler = Scheduler::shared();
    auto& main = dispatch_detail::MainQueue::shared();
    if (!scheduler.isManual())
        NSException::raise(NSInternalInconsistencyException, "PlatformClock::advance needs the manual clock");
    if (!NSThread::isMainThread())
        NSException::raise(NSInternalInconsistencyException,
                           "PlatformClock::advance runs on the main thread");
    // A negative amount counts as zero; work already due still fires.
    double target = scheduler.now() + (seconds > 0 ? seconds : 0);
    // The main queue is drained before each firing, so main-queue blocks can add work to the same
    // advance. From 10, advance(5) fires an entry due at 12; if its block schedules others due at
    // 14 and 16, the first fires with the clock at 14 and the second stays pending at 15.
    for (;;) {
        while (main.runOne()) {
        }
        if (!scheduler.fireNextDue(target))
            break;
    }
    scheduler.setManualNow(target);
    while (main.runOne()) {
    }
}
