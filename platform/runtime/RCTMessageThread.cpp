/*
 * Runs posted tasks one at a time on a dedicated thread. The object and the thread share one
 * State, whose mutex guards the queue and flags and whose condition variable wakes both the worker
 * and the callers that wait for it. runAsync() queues a task and threadMain() takes it out and
 * runs it unlocked; runSync() is built on runAsync() plus a wait. quit() closes the queue, lets
 * the worker drain it and then joins the thread, or detaches it when called from a task.
 */
#include "platform/runtime/RCTMessageThread.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSThread.h"

// Held by shared pointer in both the object and threadMain(), so a thread detached by quit() can
// go on using it after the object is gone.
struct RCTMessageThread::State {
    std::string name;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> tasks;
    bool running = false;
    // Set by quit() and closes the queue to new tasks; finished follows later, set by the worker
    // once the queue has drained.
    bool quitting = false;
    bool finished = false;
    // Held while tasks are queued or running, so the main run loop does not end under them.
    bool keepingAlive = false;
    std::thread thread;
    // Kept apart from thread, whose own get_id() names no thread after a detach or join, while
    // isCurrent() must still answer then.
    std::thread::id threadId;
};

namespace {

void threadMain(std::shared_ptr<RCTMessageThread::State> state) {
    std::unique_lock lock(state->mutex);
    for (;;) {
        state->changed.wait(lock, [&] { return !state->tasks.empty() || state->quitting; });
        // Quitting alone does not end the loop: tasks queued before quit() still run first.
        if (state->tasks.empty() && state->quitting)
            break;
        auto task = std::move(state->tasks.front());
        state->tasks.pop_front();
        // The task has left the queue, so without this flag isIdle() would report idle while it
        // runs.
        state->running = true;
        lock.unlock();
        task();
        // Destroys the task's captures before the mutex is taken again. Their destructors may run
        // code that posts to this thread, which would deadlock on the non-recursive mutex.
        task = nullptr;
        lock.lock();
        state->running = false;
        if (state->tasks.empty() && state->keepingAlive) {
            state->keepingAlive = false;
            NSRunLoop::mainRunLoop().releaseKeepAlive();
        }
        state->changed.notify_all();
    }
    if (state->keepingAlive) {
        state->keepingAlive = false;
        NSRunLoop::mainRunLoop().releaseKeepAlive();
    }
    state->finished = true;
    state->changed.notify_all();
}

}  // namespace

RCTMessageThread::RCTMessageThread(std::string name) : state_(std::make_shared<State>()) {
    state_->name = std::move(name);
    // The new thread's first step is to take this mutex, so no task can run, and ask isCurrent(),
    // before threadId is stored.
    std::lock_guard lock(state_->mutex);
    state_->thread = std::thread(threadMain, state_);
    state_->threadId = state_->thread.get_id();
}

RCTMessageThread::~RCTMessageThread() {
    quit();
}

void RCTMessageThread::runAsync(std::function<void()> task) {
    std::lock_guard lock(state_->mutex);
    if (state_->quitting)
        return;
    // One retain covers a whole busy stretch: three tasks posted together retain once, and the
    // worker releases once, after the third leaves the queue empty.
    if (!state_->keepingAlive) {
        state_->keepingAlive = true;
        NSRunLoop::mainRunLoop().retainKeepAlive();
    }
    state_->tasks.push_back(std::move(task));
    state_->changed.notify_all();
}

void RCTMessageThread::runSync(const std::function<void()>& task) {
    // Waiting here for a task queued behind the one now running would never end, so it runs
    // inline.
    if (isCurrent()) {
        task();
        return;
    }
    // Atomic because the main-thread wait below polls it without holding the mutex.
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto waitState = state_;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->quitting)
            return;
    }
    // The task is captured by reference, which relies on this call staying in its wait until the
    // task has run.
    runAsync([&task, done, waitState] {
        task();
        // Setting the flag under the mutex keeps a waiter from testing it, missing the
        // notification and then sleeping on.
        std::lock_guard lock(waitState->mutex);
        done->store(true);
        waitState->changed.notify_all();
    });
    if (NSThread::isMainThread()) {
        NSRunLoop::mainRunLoop().runUntil([&] { return done->load() || isQuitFinished(); }, 1e9);
    } else {
        // If quit() comes between the check above and runAsync(), the task is dropped and done is
        // never set; finished is what ends the wait then.
        std::unique_lock lock(state_->mutex);
        state_->changed.wait(lock, [&] { return done->load() || state_->finished; });
    }
}

bool RCTMessageThread::isCurrent() const {
    return std::this_thread::get_id() == state_->threadId;
}

bool RCTMessageThread::isQuitFinished() const {
    std::lock_guard lock(state_->mutex);
    return state_->finished;
}

bool RCTMessageThread::isIdle() const {
    std::lock_guard lock(state_->mutex);
    return state_->tasks.empty() && !state_->running;
}

// A repeated call returns early because the thread is no longer joinable, so the destructor may
// follow an explicit quit().
void RCTMessageThread::quit() {
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->thread.joinable())
            return;
        state_->quitting = true;
        state_->changed.notify_all();
    }
    // A thread cannot join itself. Once detached, it still drains the queue after the current task
    // returns.
    if (isCurrent()) {
        state_->thread.detach();
        return;
    }
    if (NSThread::isMainThread()) {
        // The last tasks may wait on the main queue.
        NSRunLoop::mainRunLoop().runUntil([&] { return isQuitFinished(); }, 1e9);
    }
    state_->thread.join();
}
