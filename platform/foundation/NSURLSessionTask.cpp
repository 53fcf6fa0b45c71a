#include "platform/foundation/NSURLSessionTask.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSURLError.h"
#include "platform/foundation/NSURLSessionEngine.h"

NSURLSessionTask::NSURLSessionTask(std::shared_ptr<NSURLSessionEngine> engine, unsigned long identifier,
                                   NSURLRequest request, CompletionHandler completionHandler)
    : engine_(engine),
      identifier_(identifier),
      originalRequest_(request),
      currentRequest_(std::move(request)),
      completionHandler_(std::move(completionHandler)) {}

NSURLSessionTask::~NSURLSessionTask() = default;

NSURLRequest NSURLSessionTask::originalRequest() const {
    return originalRequest_;
}

NSURLRequest NSURLSessionTask::currentRequest() const {
    std::lock_guard lock(mutex_);
    return currentRequest_;
}

NSHTTPURLResponsePtr NSURLSessionTask::response() const {
    std::lock_guard lock(mutex_);
    return response_;
}

NSErrorPtr NSURLSessionTask::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

NSURLSessionTaskState NSURLSessionTask::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::string NSURLSessionTask::taskDescription() const {
    std::lock_guard lock(mutex_);
    return taskDescription_;
}

void NSURLSessionTask::setTaskDescription(std::string description) {
    std::lock_guard lock(mutex_);
    taskDescription_ = std::move(description);
}

void NSURLSessionTask::resume() {
    {
        std::lock_guard lock(mutex_);
        if (resumed_ || state_ != NSURLSessionTaskState::Suspended)
            return;
        resumed_ = true;
    }
    auto engine = engine_.lock();
    // The run loop counts the task as work from here, not only once the session's thread
    // starts it: a fence between the two would otherwise find nothing in flight.
    NSRunLoop::mainRunLoop().retainKeepAlive();
    bool posted = engine && engine->post([engine, task = self<NSURLSessionTask>()] {
        engine->startTask(task);
        NSRunLoop::mainRunLoop().releaseKeepAlive();
    });
    if (posted)
        return;
    NSRunLoop::mainRunLoop().releaseKeepAlive();
    endUnstarted();
}

void NSURLSessionTask::endUnstarted() {
    // The session has ended: no delegate is left to hear of the task, which ends as it
    // would had the session cancelled it. Its handler still hears of it, once, on a queue
    // of its own (the session's thread is gone).
    auto error = cancelledError();
    CompletionHandler handler;
    {
        std::lock_guard lock(mutex_);
        state_ = NSURLSessionTaskState::Completed;
        error_ = error;
        handler = std::move(completionHandler_);
        completionHandler_ = nullptr;
    }
    if (handler)
        dispatch_async(dispatch_get_global_queue(),
                       [handler = std::move(handler), error] { handler(std::nullopt, nullptr, error); });
}

NSErrorPtr NSURLSessionTask::cancelledError() const {
    auto request = currentRequest();
    return NSURLErrorWithCode(NSURLErrorCancelled, "cancelled",
                              request.URL() ? request.URL()->absoluteString() : "");
}

void NSURLSessionTask::cancel() {
    {
        std::lock_guard lock(mutex_);
        if (state_ == NSURLSessionTaskState::Completed || state_ == NSURLSessionTaskState::Canceling)
            return;
        state_ = NSURLSessionTaskState::Canceling;
    }
    auto engine = engine_.lock();
    if (!engine)
        return;
    engine->post([engine, task = self<NSURLSessionTask>()] { engine->cancelTask(task); });
}
