/*
 * Shares one session between many clients by routing each callback to the task's own delegate on
 * its own thread. A callback arrives from the session, finds the task's record by identifier under
 * the mutex, and hops to the client thread through performBlock. There the record holds back data,
 * caching and completion until the delegate has answered the response. Completion takes the record
 * out of the map first and invalidates it last, which ends delivery for that task.
 */
#include "app/QNSURLSessionDemux.h"

#include "app/CrashReportUtils.h"
#include "app/RequestRedaction.h"
#include "platform/foundation/NSURLError.h"

// Must run on the client's thread, because the performer captured here decides where every later
// callback goes.
QNSURLSessionDemuxTaskInfo::QNSURLSessionDemuxTaskInfo(NSURLSessionTaskPtr task,
                                                       std::shared_ptr<NSURLSessionDataDelegate> delegate,
                                                       std::vector<std::string> modes)
    : task_(std::move(task)),
      delegate_(std::move(delegate)),
      thread_(std::make_shared<NSThread::Performer>(NSThread::currentThreadPerformer())),
      modes_(std::move(modes)) {}

void QNSURLSessionDemuxTaskInfo::performBlock(std::function<void()> block) {
    // Works on a local copy, since invalidate may clear the member from another thread between the
    // test and the call. A block that finds no performer is dropped.
    auto thread = std::atomic_load(&thread_);
    if (thread && *thread)
        (*thread)(std::move(block));
}

void QNSURLSessionDemuxTaskInfo::invalidate() {
    // These stores pair with the atomic loads in delegate() and performBlock. Blocks already
    // queued still run, but find no delegate.
    std::atomic_store(&delegate_, std::shared_ptr<NSURLSessionDataDelegate>());
    std::atomic_store(&thread_, std::shared_ptr<NSThread::Performer>());
}

void QNSURLSessionDemuxTaskInfo::answer(NSURLSessionResponseDisposition disposition) {
    bool cancel = disposition != NSURLSessionResponseDisposition::Allow;
    // The task is cancelled at once on the answering thread, while the flags and the waiting list
    // are touched only in the block below, on the client thread. That is why they need no lock.
    if (cancel)
        task_->cancel();
    performBlock([info = shared_from_this(), cancel] {
        info->awaitingAnswer_ = false;
        // A cancel sticks: a later Allow does not clear it.
        info->cancelledByAnswer_ = info->cancelledByAnswer_ || cancel;
        // The list is emptied before its blocks run, so a block that changes the record cannot
        // disturb the loop. Blocks run in arrival order, which keeps data ahead of completion.
        auto waiting = std::move(info->afterAnswer_);
        info->afterAnswer_.clear();
        for (auto& block : waiting) block(*info);
    });
}

void QNSURLSessionDemuxTaskInfo::deliverAfterAnswer(Delivery block) {
    // While an answer is pending, blocks pile up here; for example two data chunks and a
    // completion wait as three entries and run in that order once answer's block executes.
    if (awaitingAnswer_)
        afterAnswer_.push_back(std::move(block));
    else
        block(*this);
}

std::shared_ptr<QNSURLSessionDemux> QNSURLSessionDemux::create(
    std::optional<NSURLSessionConfiguration> configuration) {
    // The constructor is private, which rules out std::make_shared. The shared pointer must exist
    // before the session is made, because the session takes the demux as its delegate.
    std::shared_ptr<QNSURLSessionDemux> demux(new QNSURLSessionDemux);
    demux->configuration_ =
        configuration ? *configuration : NSURLSessionConfiguration::defaultSessionConfiguration();
    demux->session_ = NSURLSession::sessionWithConfiguration(demux->configuration_, demux);
    demux->session_->setSessionDescription("QNSURLSessionDemux");
    return demux;
}

NSURLSessionTaskPtr QNSURLSessionDemux::dataTaskWithRequest(
    const NSURLRequest& request, std::shared_ptr<NSURLSessionDataDelegate> delegate,
    std::vector<std::string> modes) {
    if (modes.empty())
        modes = {"kCFRunLoopDefaultMode"};
    auto task = session_->dataTaskWithRequest(request);
    // Built on the calling thread, outside the lock, so that the record captures the right
    // performer. The task is still suspended, so its record is in the map before the caller can
    // resume it and cause callbacks.
    auto info = std::make_shared<QNSURLSessionDemuxTaskInfo>(task, std::move(delegate), std::move(modes));
    std::lock_guard lock(mutex_);
    taskInfoByTaskID_[task->taskIdentifier()] = std::move(info);
    return task;
}

std::shared_ptr<QNSURLSessionDemuxTaskInfo> QNSURLSessionDemux::taskInfoForTask(
    const NSURLSessionTaskPtr& task) {
    // Clients add records from their own threads while session callbacks look them up and erase
    // them, so each access to the map takes the mutex. The returned shared pointer keeps the
    // record usable after an erase.
    std::lock_guard lock(mutex_);
    auto found = taskInfoByTaskID_.find(task->taskIdentifier());
    return found == taskInfoByTaskID_.end() ? nullptr : found->second;
}

std::shared_ptr<QNSURLSessionDemuxTaskInfo> QNSURLSessionDemux::recordForCallback(
    const NSURLSessionTaskPtr& task) {
    auto info = taskInfoForTask(task);
    if (!info) {
        auto request = task->currentRequest();
        CrashReportUtils::addBreadCrumb(
            {{"message", "Error in [QNSURLSessionDemux taskInfoForTask:] - result is nil for task. URL: '" +
                             redactedURLText(request.URL()) + "' headers: '" +
                             redactedHeaderFields(request.allHTTPHeaderFields()).dump() + "'"}});
    }
    return info;
}

void QNSURLSessionDemux::URLSessionTaskWillPerformHTTPRedirection(
    const std::shared_ptr<NSURLSession>& session, const std::shared_ptr<NSURLSessionTask>& task,
    const NSHTTPURLResponsePtr& response, const NSURLRequest& request,
    std::function<void(std::optional<NSURLRequest>)> handler) {
    auto info = recordForCallback(task);
    // With nobody to ask, the redirect is followed as proposed.
    if (!info || !info->delegate())
        return handler(request);
    // Unlike the response, a redirect hands the session's own handler to the delegate, so the
    // session goes on only with the delegate's decision. It comes before the final response, hence
    // no deliverAfterAnswer.
    info->performBlock([info, session, task, response, request, handler] {
        if (auto delegate = info->delegate())
            delegate->URLSessionTaskWillPerformHTTPRedirection(session, task, response, request, handler);
    });
}

void QNSURLSessionDemux::URLSessionDataTaskDidReceiveResponse(
    const std::shared_ptr<NSURLSession>& session, const std::shared_ptr<NSURLSessionTask>& task,
    const NSHTTPURLResponsePtr& response, std::function<void(NSURLSessionResponseDisposition)> handler) {
    auto info = recordForCallback(task);
    if (!info || !info->delegate())
        return handler(NSURLSessionResponseDisposition::Allow);
    info->performBlock([info, session, task, response] {
        auto delegate = info->delegate();
        if (!delegate)
            return;
        // Set before the delegate is called, so data blocks queued behind this one find the answer
        // pending, even if the delegate answers much later.
        info->awaitAnswer();
        delegate->URLSessionDataTaskDidReceiveResponse(
            session, task, response,
            [info](NSURLSessionResponseDisposition disposition) { info->answer(disposition); });
    });
    // Called after the block above is queued: the session then sends data whose blocks line up
    // behind the response on the client thread.
    handler(NSURLSessionResponseDisposition::Allow);
}

void QNSURLSessionDemux::URLSessionDataTaskDidReceiveData(const std::shared_ptr<NSURLSession>& session,
                                                          const std::shared_ptr<NSURLSessionTask>& task,
                                                          const NSData& data) {
    auto info = recordForCallback(task);
    if (!info || !info->delegate())
        return;
    info->performBlock([info, session, task, data] {
        info->deliverAfterAnswer([session, task, data](QNSURLSessionDemuxTaskInfo& info) {
            auto delegate = info.delegate();
            // Data the session loaded before a Cancel took effect is dropped here, so the delegate
            // sees none after refusing the response.
            if (delegate && !info.cancelledByAnswer())
                delegate->URLSessionDataTaskDidReceiveData(session, task, data);
        });
    });
}

void QNSURLSessionDemux::URLSessionDataTaskWillCacheResponse(
    const std::shared_ptr<NSURLSession>& session, const std::shared_ptr<NSURLSessionTask>& task,
    const NSCachedURLResponsePtr& proposed, std::function<void(NSCachedURLResponsePtr)> handler) {
    auto info = recordForCallback(task);
    if (!info || !info->delegate())
        return handler(proposed);
    info->performBlock([info, session, task, proposed, handler] {
        info->deliverAfterAnswer([session, task, proposed, handler](QNSURLSessionDemuxTaskInfo& info) {
            auto delegate = info.delegate();
            // A null response tells the session to store nothing for a task the delegate refused.
            if (info.cancelledByAnswer())
                handler(nullptr);
            else if (delegate)
                delegate->URLSessionDataTaskWillCacheResponse(session, task, proposed, handler);
        });
    });
}

void QNSURLSessionDemux::URLSessionTaskDidCompleteWithError(const std::shared_ptr<NSURLSession>& session,
                                                            const std::shared_ptr<NSURLSessionTask>& task,
                                                            const NSErrorPtr& error) {
    std::shared_ptr<QNSURLSessionDemuxTaskInfo> info;
    {
        // Looks up and erases in one locked step; the local pointer keeps the record alive for the
        // blocks still to run.
        std::lock_guard lock(mutex_);
        auto found = taskInfoByTaskID_.find(task->taskIdentifier());
        if (found != taskInfoByTaskID_.end()) {
            info = found->second;
            taskInfoByTaskID_.erase(found);
        }
    }
    if (!info) {
        // Called only for its breadcrumb, as the lookup has already failed.
        recordForCallback(task);
        return;
    }
    if (!info->delegate())
        return info->invalidate();
    info->performBlock([info, session, task, error] {
        info->deliverAfterAnswer([session, task, error](QNSURLSessionDemuxTaskInfo& info) {
            // A task the delegate cancelled ends as cancelled, even when its answer came
            // after the session had loaded everything.
            auto reported = error;
            if (info.cancelledByAnswer() && !NSURLErrorIsCancelled(error))
                reported = task->cancelledError();
            if (auto delegate = info.delegate())
                delegate->URLSessionTaskDidCompleteWithError(session, task, reported);
            // Comes after the delegate's call, since delegate() answers null from here on.
            info.invalidate();
        });
    });
}
