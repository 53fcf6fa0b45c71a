/*
 * Runs blocks on the main thread, on a pool of detached threads, or one at a time in order, and
 * builds groups, semaphores and timed dispatch on top. A block enters through dispatch_async, and
 * the queue's kind sends it to MainQueue, to WorkerPool, or to the queue's own list, which a
 * single pool job drains. Delayed blocks go to the Scheduler first. Blocks run with the internal
 * mutexes released, so they may post more work.
 */
#include "platform/foundation/Dispatch.h"

#include <atomic>
#include <cmath>
#include <deque>
#include <exception>
#include <future>
#include <stdexcept>
#include <thread>

#include "platform/foundation/DispatchInternal.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSThread.h"

using namespace dispatch_detail;

// Only a serial queue uses pending_ and draining_. Pool jobs hold a shared_ptr to the queue, so it
// outlives its last outside handle while work remains.
class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
public:
    enum class Kind { main, concurrent, serial };
    DispatchQueue(Kind kind, std::string label) : kind(kind), label(std::move(label)) {}

    void async(dispatch_block_t block);

    const Kind kind;
    const std::string label;

private:
    void drain();
    std::mutex mutex_;
    std::deque<dispatch_block_t> pending_;
    bool draining_ = false;
};

namespace {
// Set only while a pool thread runs a queue's blocks; main-queue blocks leave it alone, so the
// main queue is recognised by its thread instead.
thread_local DispatchQueue* currentQueue = nullptr;

class CurrentQueueScope {
public:
    explicit CurrentQueueScope(DispatchQueue* queue) : previous_(currentQueue) { currentQueue = queue; }
    ~CurrentQueueScope() { currentQueue = previous_; }

private:
    DispatchQueue* previous_;
};
}  // namespace

namespace dispatch_detail {

void invoke(const dispatch_block_t& block, const char* where) {
    try {
        block();
    } catch (const std::exception& error) {
        NSLog("*** Terminating: uncaught exception on %s: %s", where, error.what());
        std::terminate();
    }
}

namespace {
std::atomic<uint64_t> workChangeCount{0};
}  // namespace

uint64_t workChanges() {
    return workChangeCount.load();
}

void noteWorkChanged() {
    ++workChangeCount;
}

MainQueue& MainQueue::shared() {
    // Never deleted, so detached threads can still reach it while the process exits.
    static auto* queue = new MainQueue;
    return *queue;
}

void MainQueue::post(dispatch_block_t block) {
    std::lock_guard lock(mutex_);
    blocks_.push_back(std::move(block));
    noteWorkChanged();
    posted_.notify_all();
}

bool MainQueue::runOne() {
    dispatch_block_t block;
    {
        std::lock_guard lock(mutex_);
        if (blocks_.empty())
            return false;
        block = std::move(blocks_.front());
        blocks_.pop_front();
    }
    invoke(block, "the main queue");
    return true;
}

size_t MainQueue::discardAll() {
    std::deque<dispatch_block_t> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(blocks_);
        noteWorkChanged();
    }
    // Released outside the lock: what they hold may post as it goes.
    return dropped.size();
}

bool MainQueue::isEmpty() {
    std::lock_guard lock(mutex_);
    return blocks_.empty();
}

void MainQueue::waitForWork(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    // Read under the lock, so a wake() from here on changes the count and ends the wait even with
    // no block posted.
    uint64_t seen = wakeups_;
    posted_.wait_until(lock, deadline, [&] { return !blocks_.empty() || wakeups_ != seen; });
}

void MainQueue::wake() {
    std::lock_guard lock(mutex_);
    ++wakeups_;
    posted_.notify_all();
}

WorkerPool& WorkerPool::shared() {
    static auto* pool = new WorkerPool;
    return *pool;
}

void WorkerPool::submit(dispatch_block_t block) {
    // Taken before the block is queued and let go in work() only after it has run, so one
    // keep-alive covers the block's whole stay in the pool.
    NSRunLoop::mainRunLoop().retainKeepAlive();
    std::lock_guard lock(mutex_);
    blocks_.push_back(std::move(block));
    ++busy_;
    noteWorkChanged();
    // Every queued block needs an idle thread of its own: a block may wait for the next.
    if (static_cast<int>(blocks_.size()) > idle_) {
        // Example: with one idle thread, a first block makes 1 against 1 and only notifies. A
        // second, queued before that thread wakes, makes 2 against 1 and starts a thread, because
        // idle_ drops only when a waiter actually resumes.
        ++threads_;
        std::thread([this] { work(); }).detach();
    } else {
        available_.notify_one();
    }
}

int WorkerPool::busy() {
    std::lock_guard lock(mutex_);
    return busy_;
}

void WorkerPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        available_.wait(lock, [&] { return !blocks_.empty(); });
        --idle_;
        dispatch_block_t block = std::move(blocks_.front());
        blocks_.pop_front();
        lock.unlock();
        invoke(block, "a background queue");
        // Destroys the captures before the keep-alive and busy_ are let go, so work their
        // destructors start is queued while this block still counts.
        block = nullptr;
        NSRunLoop::mainRunLoop().releaseKeepAlive();
        lock.lock();
        --busy_;
        noteWorkChanged();
        // Ends the main queue's wait even though nothing was posted. This takes the main queue's
        // mutex under the pool's, so MainQueue must not submit to the pool while holding its own.
        if (busy_ == 0)
            MainQueue::shared().wake();
    }
}

}  // namespace dispatch_detail

void DispatchQueue::async(dispatch_block_t block) {
    switch (kind) {
        case Kind::main:
            MainQueue::shared().post(std::move(block));
            return;
        case Kind::concurrent:
            WorkerPool::shared().submit([self = shared_from_this(), block = std::move(block)] {
                CurrentQueueScope scope(self.get());
                invoke(block, self->label.c_str());
            });
            return;
        case Kind::serial: {
            std::lock_guard lock(mutex_);
            pending_.push_back(std::move(block));
            // A drain already running or queued will reach the new block. Of three quick calls,
            // the first submits the job and the other two only append.
            if (draining_)
                return;
            draining_ = true;
        }
            WorkerPool::shared().submit([self = shared_from_this()] { self->drain(); });
            return;
    }
}

void DispatchQueue::drain() {
    CurrentQueueScope scope(this);
    for (;;) {
        dispatch_block_t block;
        {
            std::lock_guard lock(mutex_);
            if (pending_.empty()) {
                // Cleared under the same lock that found the list empty; otherwise async could
                // append, see the flag still true, and leave its block stranded.
                draining_ = false;
                return;
            }
            block = std::move(pending_.front());
            pending_.pop_front();
        }
        invoke(block, label.c_str());
    }
}

dispatch_time_t dispatch_time(dispatch_time_t when, int64_t deltaNanoseconds) {
    if (when == DISPATCH_TIME_FOREVER)
        return DISPATCH_TIME_FOREVER;
    double base =
        when == DISPATCH_TIME_NOW ? Scheduler::shared().now() * NSEC_PER_SEC : static_cast<double>(when);
    double result = base + static_cast<double>(deltaNanoseconds);
    // Never answers 0, which would mean DISPATCH_TIME_NOW; results at or below 1 become 1.
    // Example: a clock at 2 s plus 500000000 gives 2500000000.
    return result <= 1 ? 1 : static_cast<dispatch_time_t>(std::llround(result));
}

dispatch_time_t dispatch_time_after(double seconds) {
    return dispatch_time(DISPATCH_TIME_NOW, static_cast<int64_t>(std::llround(seconds * NSEC_PER_SEC)));
}

dispatch_queue_t dispatch_get_main_queue() {
    static auto* queue =
        new dispatch_queue_t(std::make_shared<DispatchQueue>(DispatchQueue::Kind::main, "main"));
    return *queue;
}

dispatch_queue_t dispatch_get_global_queue(long priority, unsigned long) {
    static auto* high =
        new dispatch_queue_t(std::make_shared<DispatchQueue>(DispatchQueue::Kind::concurrent, "global.high"));
    static auto* normal = new dispatch_queue_t(
        std::make_shared<DispatchQueue>(DispatchQueue::Kind::concurrent, "global.default"));
    static auto* low =
        new dispatch_queue_t(std::make_shared<DispatchQueue>(DispatchQueue::Kind::concurrent, "global.low"));
    if (priority > 0)
        return *high;
    if (priority < 0)
        return *low;
    return *normal;
}

dispatch_queue_t dispatch_queue_create(const char* label, dispatch_queue_attr_t attr) {
    auto kind =
        attr == DISPATCH_QUEUE_CONCURRENT ? DispatchQueue::Kind::concurrent : DispatchQueue::Kind::serial;
    return std::make_shared<DispatchQueue>(kind, label ? label : "");
}

std::string dispatch_queue_get_label(const dispatch_queue_t& queue) {
    return queue ? queue->label : "";
}

bool dispatch_is_current_queue(const dispatch_queue_t& queue) {
    if (!queue)
        return false;
    if (queue->kind == DispatchQueue::Kind::main)
        return NSThread::isMainThread();
    return currentQueue == queue.get();
}

void dispatch_async(const dispatch_queue_t& queue, dispatch_block_t block) {
    if (!queue)
        NSException::raise(NSInvalidArgumentException, "dispatch_async to a nil queue");
    if (!block)
        return;
    queue->async(std::move(block));
}

void dispatch_sync(const dispatch_queue_t& queue, const dispatch_block_t& block) {
    if (!queue)
        NSException::raise(NSInvalidArgumentException, "dispatch_sync to a nil queue");
    if (!block)
        return;
    // Queueing the block and waiting would hang a serial queue or the main thread, since the
    // caller occupies the one thread that could run it.
    if (dispatch_is_current_queue(queue)) {
        block();
        return;
    }
    std::promise<void> done;
    std::exception_ptr failure;
    queue->async([&] {
        // Caught here because invoke would end the process; the caller rethrows it instead. The
        // failure is stored before set_value, so the wait makes it visible to the caller.
        try {
            block();
        } catch (...) {
            failure = std::current_exception();
        }
        done.set_value();
    });
    done.get_future().wait();
    if (failure)
        std::rethrow_exception(failure);
}

void dispatch_after(dispatch_time_t when, const dispatch_queue_t& queue, dispatch_block_t block) {
    if (!queue)
        NSException::raise(NSInvalidArgumentException, "dispatch_after to a nil queue");
    if (when == DISPATCH_TIME_FOREVER || !block)
        return;
    double due =
        when == DISPATCH_TIME_NOW ? Scheduler::shared().now() : static_cast<double>(when) / NSEC_PER_SEC;
    Scheduler::shared().schedule(due, queue, std::move(block));
}

// count is the number of members still in; notifications holds blocks only while count is above
// zero. Both are guarded by the mutex.
class DispatchGroup {
public:
    std::mutex mutex;
    std::condition_variable emptied;
    long count = 0;
    std::vector<std::pair<dispatch_queue_t, dispatch_block_t>> notifications;
};

dispatch_group_t dispatch_group_create() {
    return std::make_shared<DispatchGroup>();
}

void dispatch_group_enter(const dispatch_group_t& group) {
    std::lock_guard lock(group->mutex);
    ++group->count;
}

void dispatch_group_leave(const dispatch_group_t& group) {
    std::vector<std::pair<dispatch_queue_t, dispatch_block_t>> ready;
    {
        std::lock_guard lock(group->mutex);
        if (group->count == 0) {
            NSException::raise(NSInternalInconsistencyException, "Unbalanced call to dispatch_group_leave()");
        }
        if (--group->count > 0)
            return;
        // Taking the whole list lets each notification fire once, even if the group is entered and
        // emptied again, and dispatching waits until the mutex is free.
        ready.swap(group->notifications);
        group->emptied.notify_all();
    }
    for (auto& [queue, block] : ready) dispatch_async(queue, std::move(block));
}

void dispatch_group_async(const dispatch_group_t& group, const dispatch_queue_t& queue,
                          dispatch_block_t block) {
    // Entered before the block is queued, so a wait or notify straight after this call already
    // counts it.
    dispatch_group_enter(group);
    dispatch_async(queue, [group, block = std::move(block)] {
        struct Leave {
            dispatch_group_t group;
            ~Leave() { dispatch_group_leave(group); }
        } leave{group};
        block();
    });
}

void dispatch_group_notify(const dispatch_group_t& group, const dispatch_queue_t& queue,
                           dispatch_block_t block) {
    {
        std::lock_guard lock(group->mutex);
        if (group->count > 0) {
            group->notifications.emplace_back(queue, std::move(block));
            return;
        }
    }
    dispatch_async(queue, std::move(block));
}

long dispatch_group_wait(const dispatch_group_t& group, dispatch_time_t timeout) {
    std::unique_lock lock(group->mutex);
    // A timeout of DISPATCH_TIME_NOW only polls: at 3 s on the clock the time left is 0 - 3, so
    // the answer comes without waiting.
    return waitUntil(lock, group->emptied, timeout, [&] { return group->count == 0; }) ? 0 : 1;
}

class DispatchSemaphore {
public:
    explicit DispatchSemaphore(long value) : value(value) {}
    std::mutex mutex;
    std::condition_variable signalled;
    long value;
};

dispatch_semaphore_t dispatch_semaphore_create(long value) {
    if (value < 0)
        return nullptr;
    return std::make_shared<DispatchSemaphore>(value);
}

long dispatch_semaphore_signal(const dispatch_semaphore_t& semaphore) {
    std::lock_guard lock(semaphore->mutex);
    ++semaphore->value;
    semaphore->signalled.notify_one();
    return 0;
}

long dispatch_semaphore_wait(const dispatch_semaphore_t& semaphore, dispatch_time_t timeout) {
    std::unique_lock lock(semaphore->mutex);
    // A timeout leaves value untouched. The check and the decrement share one lock, so value never
    // drops below 0: starting at 1, one wait passes and the next blocks until a signal.
    if (!waitUntil(lock, semaphore->signalled, timeout, [&] { return semaphore->value > 0; }))
        return 1;
    --semaphore->value;
    return 0;
}
