#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSThread.h"
#include "platform/foundation/NSURLSession.h"

// One task of the demultiplexer: its data delegate and the thread that made it, to which
// every callback of the task goes.
class QNSURLSessionDemuxTaskInfo : public std::enable_shared_from_this<QNSURLSessionDemuxTaskInfo> {
public:
    QNSURLSessionDemuxTaskInfo(NSURLSessionTaskPtr task, std::shared_ptr<NSURLSessionDataDelegate> delegate,
                               std::vector<std::string> modes);

    const NSURLSessionTaskPtr& task() const { return task_; }
    std::shared_ptr<NSURLSessionDataDelegate> delegate() const { return std::atomic_load(&delegate_); }
    const std::vector<std::string>& modes() const { return modes_; }
    // Runs the block on the client thread (without waiting); nothing once invalidated or
    // when the client thread runs no loop.
    void performBlock(std::function<void()> block);
    // Drops the delegate and the thread.
    void invalidate();

    // The delegate's answer to the response, kept on the client thread: what follows the
    // response reaches the delegate only after an answer, and nothing but a cancellation
    // after a Cancel. Client thread, except answer (any thread).
    void awaitAnswer() { awaitingAnswer_ = true; }
    void answer(NSURLSessionResponseDisposition disposition);
    // Runs the block now, or once the delegate has answered (the record then runs what it
    // kept, so the blocks do not hold it).
    using Delivery = std::function<void(QNSURLSessionDemuxTaskInfo& info)>;
    void deliverAfterAnswer(Delivery block);
    bool cancelledByAnswer() const { return cancelledByAnswer_; }

private:
    NSURLSessionTaskPtr task_;
    std::shared_ptr<NSURLSessionDataDelegate> delegate_;
    std::shared_ptr<NSThread::Performer> thread_;
    std::vector<std::string> modes_;
    bool awaitingAnswer_ = false;
    bool cancelledByAnswer_ = false;
    std::vector<Delivery> afterAnswer_;
};

// Many tasks in one session: each task's callbacks are delivered to the delegate and the
// thread that started it. The platform's loops have one mode, so the run-loop modes are
// kept but do not select anything. A callback for a task it does not know is recorded as
// a crash-report breadcrumb (without cookie or token values) and gets the default answer.
//
// The session is told at once to go on after a response, and the delegate's own answer is
// awaited on the client thread instead (see QNSURLSessionDemuxTaskInfo): the session's
// thread would otherwise sit idle for a round trip through the client thread on every
// response.
class QNSURLSessionDemux : public NSURLSessionDataDelegate,
                           public std::enable_shared_from_this<QNSURLSessionDemux> {
public:
    // A session on a copy of the configuration, or of a default one.
    static std::shared_ptr<QNSURLSessionDemux> create(
        std::optional<NSURLSessionConfiguration> configuration = std::nullopt);

    const NSURLSessionConfiguration& configuration() const { return configuration_; }
    const NSURLSessionPtr& session() const { return session_; }
    // A suspended task whose callbacks go to the delegate on the calling thread (no modes:
    // the default mode).
    NSURLSessionTaskPtr dataTaskWithRequest(const NSURLRequest& request,
                                            std::shared_ptr<NSURLSessionDataDelegate> delegate,
                                            std::vector<std::string> modes);
    std::shared_ptr<QNSURLSessionDemuxTaskInfo> taskInfoForTask(const NSURLSessionTaskPtr& task);

    void URLSessionTaskWillPerformHTTPRedirection(
        const std::shared_ptr<NSURLSession>& session, const std::shared_ptr<NSURLSessionTask>& task,
        const NSHTTPURLResponsePtr& response, const NSURLRequest& request,
        std::function<void(std::optional<NSURLRequest>)> handler) override;
    void URLSessionDataTaskDidReceiveResponse(
        const std::shared_ptr<NSURLSession>& session, const std::shared_ptr<NSURLSessionTask>& task,
        const NSHTTPURLResponsePtr& response,
        std::function<void(NSURLSessionResponseDisposition)> handler) override;
    void URLSessionDataTaskDidReceiveData(const std::shared_ptr<NSURLSession>& session,
                                          const std::shared_ptr<NSURLSessionTask>& task,
                                          const NSData& data) override;
    void URLSessionDataTaskWillCacheResponse(const std::shared_ptr<NSURLSession>& session,
                                             const std::shared_ptr<NSURLSessionTask>& task,
                                             const NSCachedURLResponsePtr& proposed,
                                             std::function<void(NSCachedURLResponsePtr)> handler) override;
    void URLSessionTaskDidCompleteWithError(const std::shared_ptr<NSURLSession>& session,
                                            const std::shared_ptr<NSURLSessionTask>& task,
                                            const NSErrorPtr& error) override;

private:
    QNSURLSessionDemux() = default;
    // The task's record for a callback; none (and a breadcrumb) for an unknown task.
    std::shared_ptr<QNSURLSessionDemuxTaskInfo> recordForCallback(const NSURLSessionTaskPtr& task);

    NSURLSessionConfiguration configuration_;
    NSURLSessionPtr session_;
    std::mutex mutex_;
    std::map<unsigned long, std::shared_ptr<QNSURLSessionDemuxTaskInfo>> taskInfoByTaskID_;
};
