#pragma once

#include <functional>

// The main thread is the one that started the process (it runs the main run loop).
struct NSThread {
    // Hands a block to the loop of one thread, to run there later, in order.
    using Performer = std::function<void(std::function<void()>)>;

    static bool isMainThread();
    // The loop of the calling thread: the main run loop on the main thread, the loop a
    // thread installed for itself (a URL session's), else none (empty).
    static Performer currentThreadPerformer();
    // For a thread that runs a loop of its own, on that thread.
    static void setCurrentThreadPerformer(Performer performer);
    // Ends the process with a line naming `function` when called off the main thread.
    static void assertMainThread(const char* function);
};

// At the entry points of a main-thread-only class (views, controllers, windows, layers,
// the navigation executor): a call from another thread would change a tree the main
// thread walks without a lock, and the damage would show far from its cause. Debug builds
// stop the process at the call instead, naming the class and the function; release
// builds check nothing.
#ifdef NDEBUG
#define NSAssertMainThread() ((void)0)
#else
#define NSAssertMainThread() NSThread::assertMainThread(__PRETTY_FUNCTION__)
#endif
