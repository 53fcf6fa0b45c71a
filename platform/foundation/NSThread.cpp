#include "platform/foundation/NSThread.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/foundation/Dispatch.h"

namespace {
// Static initialisation runs on the thread that starts the process.
const std::thread::id mainThreadId = std::this_thread::get_id();
thread_local NSThread::Performer threadPerformer;
}  // namespace

NSThread::Performer NSThread::currentThreadPerformer() {
    if (isMainThread())
        return
            [](std::function<void()> block) { dispatch_async(dispatch_get_main_queue(), std::move(block)); };
    return threadPerformer;
}

void NSThread::setCurrentThreadPerformer(Performer performer) {
    threadPerformer = std::move(performer);
}

bool NSThread::isMainThread() {
    return std::this_thread::get_id() == mainThreadId;
}

void NSThread::assertMainThread(const char* function) {
    if (isMainThread())
        return;
    // Straight to stderr: the log sink may itself be what the main thread is using.
    std::fprintf(stderr, "main thread only: %s was called from another thread\n", function);
    std::fflush(stderr);
    std::abort();
}
