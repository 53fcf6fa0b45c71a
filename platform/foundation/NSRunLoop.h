#pragma once

#include <atomic>
#include <functional>

// The main run loop: runs the main queue's work, timers that fall due and the work
// that background queues post back, on the main thread.
class NSRunLoop {
public:
    static NSRunLoop& mainRunLoop();

    // Runs until stop() or until there is no more work: the main queue is empty, no
    // timed work is pending, no background block is queued or running and nothing
    // holds the loop open. With the manual clock, an otherwise idle loop moves the
    // clock to the next timed work instead of waiting for it.
    void run();
    void stop();

    // Runs main-queue work until `done()` holds, waiting (in real time, up to the
    // timeout) for work that other threads post. Does not move a manual clock.
    // Answers done().
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds = 30);
    // Runs the main-queue work that is queued, and what it queues in turn.
    void runPending();
    // Runs main-queue work until only timed work is left: the main queue is empty and no
    // other thread has work queued or running (background blocks, and whatever holds the
    // loop open, such as the script thread while it has tasks). With the manual clock
    // this is a fence: what a test sees after it no longer depends on how fast the other
    // threads ran. Waits in real time, up to the timeout, for the other threads; does not
    // move a manual clock. Answers whether it got there.
    bool runUntilIdle(double timeoutSeconds = 30);

    // A source that may still deliver work keeps the loop from ending while held. A
    // source takes it before it hands work on and lets go only after, so that one count
    // tells whether any other thread is busy (background blocks hold it too).
    void retainKeepAlive();
    void releaseKeepAlive();

private:
    bool hasMoreWork();
    std::atomic<bool> stopRequested_{false};
    std::atomic<int> keepAlive_{0};
};
