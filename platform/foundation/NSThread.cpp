#include "platform/foundation/NSThread.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {
// Static initialisation runs on the thread that starts the process.
const std::thread::id mainThreadId = std::this_thread::get_id();
}  // namespace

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
