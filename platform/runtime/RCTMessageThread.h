#pragma once

#include <functional>
#include <memory>
#include <string>

// A thread of its own with a queue of tasks that run in the order they were posted.
// The script engine lives on one: it is only ever entered from this thread.
class RCTMessageThread {
public:
    explicit RCTMessageThread(std::string name);
    // Quits (see quit()).
    ~RCTMessageThread();
    RCTMessageThread(const RCTMessageThread&) = delete;
    RCTMessageThread& operator=(const RCTMessageThread&) = delete;

    void runAsync(std::function<void()> task);
    // Runs the task and waits for it: inline on the thread itself; on the main thread the
    // main queue keeps running while it waits (the task may wait on the main queue).
    void runSync(const std::function<void()>& task);
    bool isCurrent() const;
    // Nothing queued and nothing running.
    bool isIdle() const;
    // Runs what is queued, then ends the thread; later tasks are dropped. Waits for the
    // thread unless called on it.
    void quit();

    struct State;

private:
    bool isQuitFinished() const;
    std::shared_ptr<State> state_;
};
