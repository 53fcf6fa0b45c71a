/*
 * Keeps one hook for the process and runs it on the calling thread.
 */
#include "platform/avfoundation/AVSampleHook.h"

#include <memory>
#include <mutex>

namespace {
std::mutex sampleHookMutex;
std::shared_ptr<AVSampleHook> sampleHook;
}  // namespace

void AVSetSampleHook(AVSampleHook hook) {
    std::lock_guard lock(sampleHookMutex);
    sampleHook = hook ? std::make_shared<AVSampleHook>(std::move(hook)) : nullptr;
}

void AVRunSampleHook(const std::string& mediaType, double seconds) {
    // Called outside the lock, so a hook may block or replace itself; this pointer keeps it alive
    // meanwhile.
    std::shared_ptr<AVSampleHook> hook;
    {
        std::lock_guard lock(sampleHookMutex);
        hook = sampleHook;
    }
    if (hook)
        (*hook)(mediaType, seconds);
}
