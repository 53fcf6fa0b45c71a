#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSHTTPURLResponse.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURLRequest.h"

class NSURLSession;
struct NSURLSessionEngine;
struct NSURLSessionTaskLoad;

enum class NSURLSessionTaskState { Running = 0, Suspended = 1, Canceling = 2, Completed = 3 };

// One request of a session, made suspended. Its getters and resume/cancel may be used from
// any thread; its loading runs on the session's thread.
class NSURLSessionTask : public NSObject {
public:
    using CompletionHandler =
        std::function<void(std::optional<NSData> data, NSHTTPURLResponsePtr response, NSErrorPtr error)>;
    ~NSURLSessionTask() override;

    unsigned long taskIdentifier() const { return identifier_; }
    NSURLRequest originalRequest() const;
    // The request being loaded: the last redirect's once one was followed.
    NSURLRequest currentRequest() const;
    NSHTTPURLResponsePtr response() const;
    NSErrorPtr error() const;
    NSURLSessionTaskState state() const;
    std::string taskDescription() const;
    void setTaskDescription(std::string description);

    // Starts the task; a second call, or one after cancel, does nothing. After the session
    // ended, the task ends cancelled and its completion handler is called with that error.
    void resume();
    // Ends the task with NSURLErrorCancelled unless it has already ended.
    void cancel();
    // NSURLErrorCancelled for the current request: the error a cancelled task ends with.
    NSErrorPtr cancelledError() const;

private:
    friend class NSURLSession;
    friend struct NSURLSessionEngine;
    NSURLSessionTask(std::shared_ptr<NSURLSessionEngine> engine, unsigned long identifier,
                     NSURLRequest request, CompletionHandler completionHandler);
    void endUnstarted();
    // currentRequest() without the copy, for the loading thread, the only one that
    // changes it.
    const NSURLRequest& loadingRequest() const { return currentRequest_; }

    std::weak_ptr<NSURLSessionEngine> engine_;
    const unsigned long identifier_;
    const NSURLRequest originalRequest_;
    mutable std::mutex mutex_;
    NSURLRequest currentRequest_;
    NSHTTPURLResponsePtr response_;
    NSErrorPtr error_;
    NSURLSessionTaskState state_ = NSURLSessionTaskState::Suspended;
    bool resumed_ = false;
    std::string taskDescription_;
    // The session thread's state of the loading.
    CompletionHandler completionHandler_;
    std::unique_ptr<NSURLSessionTaskLoad> load_;
};

using NSURLSessionDataTask = NSURLSessionTask;
using NSURLSessionTaskPtr = std::shared_ptr<NSURLSessionTask>;
