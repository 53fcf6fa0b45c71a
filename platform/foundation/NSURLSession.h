#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURLSessionConfiguration.h"
#include "platform/foundation/NSURLSessionDelegate.h"
#include "platform/foundation/NSURLSessionTask.h"

// Loads URL requests on libcurl, every session on the process's one loading thread, which
// is also each session's delegate queue (every delegate call, completion handler and
// protocol instance runs on it, in the order posted). http and https only.
//
//   auto session = NSURLSession::sessionWithConfiguration(
//       NSURLSessionConfiguration::defaultSessionConfiguration(), delegate);
//   auto task = session->dataTaskWithRequest(request);   // or with a completion handler
//   task->resume();                                      // task->cancel() from any thread
//   ...
//   session->finishTasksAndInvalidate();
//
// Per task: the first protocol class of the configuration that takes the request loads it
// (NSURLProtocol); otherwise libcurl does, without following redirects itself: each
// redirect goes to the delegate, whose answer is loaded as a new request. The cookie
// storage's cookies for the URL are sent when the request has no "Cookie" field of its own,
// and the answers' cookies are stored (both when the configuration and the request handle
// cookies). GET answers go through the URL cache. Host names follow the device's host
// table and the extra trusted certificates of PlatformSettings.
//
// A session keeps itself and its delegate until it is invalidated and its tasks ended.
class NSURLSession : public NSObject {
public:
    // Delegate calls go to the delegate (none: only completion handlers report).
    static std::shared_ptr<NSURLSession> sessionWithConfiguration(
        const NSURLSessionConfiguration& configuration,
        std::shared_ptr<NSURLSessionDataDelegate> delegate = nullptr);
    // The process's session: the default configuration with the registered protocol
    // classes after its own. Never invalidated.
    static std::shared_ptr<NSURLSession> sharedSession();

    const NSURLSessionConfiguration& configuration() const { return configuration_; }
    const std::shared_ptr<NSURLSessionDataDelegate>& delegate() const { return delegate_; }
    std::string sessionDescription() const;
    void setSessionDescription(std::string description);

    // A suspended task that reports to the delegate.
    NSURLSessionTaskPtr dataTaskWithRequest(const NSURLRequest& request);
    // A suspended task that reports once, to the handler, on the session's thread, with the
    // whole body; the delegate hears only of redirects and the completion.
    NSURLSessionTaskPtr dataTaskWithRequest(const NSURLRequest& request,
                                            NSURLSessionTask::CompletionHandler completionHandler);
    NSURLSessionTaskPtr dataTaskWithURL(const NSURLPtr& url) {
        return dataTaskWithRequest(NSURLRequest(url));
    }

    // No new tasks; the session ends once its tasks have.
    void finishTasksAndInvalidate();
    // Cancels the tasks, then as finishTasksAndInvalidate.
    void invalidateAndCancel();
    // Waits until every invalidated session has ended (its tasks ended and its delegate
    // told), then closes the idle connections: the app calls it before it leaves main().
    static void waitForEndingSessions();
    // Runs the block on the session's thread, after what is queued there.
    void performOnDelegateQueue(dispatch_block_t block);

private:
    friend struct NSURLSessionEngine;
    NSURLSession() = default;

    NSURLSessionConfiguration configuration_;
    std::shared_ptr<NSURLSessionDataDelegate> delegate_;
    std::shared_ptr<NSURLSessionEngine> engine_;
    bool usesRegisteredProtocols_ = false;
    mutable std::mutex mutex_;
    std::string sessionDescription_;
};

using NSURLSessionPtr = std::shared_ptr<NSURLSession>;
