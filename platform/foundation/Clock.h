#pragma once

#include <cstdint>

// The one clock behind timers, dispatch_after, view animations, transactions and the
// display link. Real (monotonic) time in the app; a manual clock in tests, which only
// moves when the test advances it.
class PlatformClock {
public:
    // Seconds on the clock in force.
    static double now();
    static bool isManual();

    // Switches to a manual clock standing at `start` seconds, or back to real time.
    // Scheduled work is kept and keeps its due time.
    static void useManualClock(double start = 0);
    static void useRealClock();

    // Manual clock only, on the main thread: moves time forward by `seconds`, running
    // every piece of work that falls due, in time order, each at its own due time, and
    // the main-queue work it causes. Work on other queues is handed to its queue.
    static void advance(double seconds);
};

// Installs a manual clock for its lifetime (tests), then puts back the clock in force
// before it: real time, or a manual clock standing where that one stood.
class ManualClock {
public:
    explicit ManualClock(double start = 0)
        : wasManual_(PlatformClock::isManual()), previousNow_(PlatformClock::now()) {
        PlatformClock::useManualClock(start);
    }
    ~ManualClock() {
        if (wasManual_)
            PlatformClock::useManualClock(previousNow_);
        else
            PlatformClock::useRealClock();
    }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    double now() const { return PlatformClock::now(); }
    void advance(double seconds) { PlatformClock::advance(seconds); }

private:
    bool wasManual_;
    double previousNow_;
};
