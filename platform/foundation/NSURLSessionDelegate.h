#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSHTTPURLResponse.h"
#include "platform/foundation/NSURLCache.h"
#include "platform/foundation/NSURLRequest.h"

class NSURLSession;
class NSURLSessionTask;

enum class NSURLSessionResponseDisposition { Cancel = 0, Allow = 1 };

// What a session tells its delegate about its data tasks, on the session's thread (its
// delegate queue), one call at a time. Each method's default is the system's answer when
// the delegate has none. Completion handlers may be called later and from any thread;
// each once.
class NSURLSessionDataDelegate {
public:
    virtual ~NSURLSessionDataDelegate() = default;

    // A 301, 302, 303, 307 or 308 answer with a Location: the handler takes the request to
    // follow (default: the proposed one) or none, which makes the redirect answer the
    // task's response.
    virtual void URLSessionTaskWillPerformHTTPRedirection(
        const std::shared_ptr<NSURLSession>& session, const std::shared_ptr<NSURLSessionTask>& task,
        const NSHTTPURLResponsePtr& response, const NSURLRequest& request,
        std::function<void(std::optional<NSURLRequest>)> completionHandler) {
        completionHandler(request);
    }
    // Data waits until the handler allows it; Cancel ends the task as cancelled.
    virtual void URLSessionDataTaskDidReceiveResponse(
        const std::shared_ptr<NSURLSession>& session, const std::shared_ptr<NSURLSessionTask>& task,
        const NSHTTPURLResponsePtr& response,
        std::function<void(NSURLSessionResponseDisposition)> completionHandler) {
        completionHandler(NSURLSessionResponseDisposition::Allow);
    }
    virtual void URLSessionDataTaskDidReceiveData(const std::shared_ptr<NSURLSession>& session,
                                                  const std::shared_ptr<NSURLSessionTask>& task,
                                                  const NSData& data) {}
    // Before the completion, for a response the URL cache may keep: the handler takes
    // what to store (default: the proposal) or nil.
    virtual void URLSessionDataTaskWillCacheResponse(
        const std::shared_ptr<NSURLSession>& session, const std::shared_ptr<NSURLSessionTask>& task,
        const NSCachedURLResponsePtr& proposedResponse,
        std::function<void(NSCachedURLResponsePtr)> completionHandler) {
        completionHandler(proposedResponse);
    }
    // Once per task; nil for success, NSURLErrorCancelled (-999) for a cancelled task.
    virtual void URLSessionTaskDidCompleteWithError(const std::shared_ptr<NSURLSession>& session,
                                                    const std::shared_ptr<NSURLSessionTask>& task,
                                                    const NSErrorPtr& error) {}
    // Last call of an invalidated session.
    virtual void URLSessionDidBecomeInvalidWithError(const std::shared_ptr<NSURLSession>& session,
                                                     const NSErrorPtr& error) {}
};
