#pragma once

// The machinery behind NSURLSession; not for use outside the platform's URL loading.

#include <curl/curl.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/foundation/NSURLProtocol.h"
#include "platform/foundation/NSURLSession.h"

// What the session thread keeps of a task while it loads.
struct NSURLSessionTaskLoad {
    // libcurl's transfer, when libcurl loads the request.
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    curl_slist* connectTo = nullptr;
    long statusCode = 0;
    std::vector<NSHTTPHeaderFields::Field> headerLines;
    bool headersComplete = false;
    bool responseSeen = false;
    std::vector<NSData> receivedChunks;  // since the last pump
    // A redirect answer waits for the delegate's decision, its body kept.
    bool redirectPending = false;
    NSHTTPURLResponsePtr redirectResponse;
    std::vector<NSData> redirectBody;
    int redirectCount = 0;

    // The protocol instance, when one loads the request.
    std::shared_ptr<NSURLProtocol> protocol;

    NSURLCacheStoragePolicy storagePolicy = NSURLCacheStoragePolicy::Allowed;
    bool awaitingDisposition = false;
    std::vector<NSData> heldData;
    bool heldFinish = false;
    std::vector<uint8_t> body;  // for the completion handler and the cache
    bool keepsBody = false;
};

struct NSURLSessionEngine : std::enable_shared_from_this<NSURLSessionEngine> {
    static std::shared_ptr<NSURLSessionEngine> start(const std::shared_ptr<NSURLSession>& session);

    // Any thread: runs the block on the loading thread, in order. NO, and the block is
    // dropped, once the session has ended.
    bool post(std::function<void()> block);
    void invalidate(bool cancelTasks);

    // Loading thread.
    void startTask(const NSURLSessionTaskPtr& task);
    void cancelTask(const NSURLSessionTaskPtr& task);
    // What libcurl received since the last turn goes to the tasks.
    void pumpTransfers();
    void transferFinished(CURL* easy, CURLcode result);
    // Once invalidated with no task or queued work left, the session ends (its delegate
    // is told) and YES is answered.
    bool endIfDone();

private:
    void beginLoad(const NSURLSessionTaskPtr& task, const NSURLRequest& request);
    bool serveFromCache(const NSURLSessionTaskPtr& task, const NSURLRequest& request);
    void startTransfer(const NSURLSessionTaskPtr& task, const NSURLRequest& request);
    void endTransfer(NSURLSessionTaskLoad& load);
    void stopProtocol(NSURLSessionTaskLoad& load);
    void pumpTransfer(const NSURLSessionTaskPtr& task);
    void transferDone(const NSURLSessionTaskPtr& task, CURLcode result);
    void proposeRedirect(const NSURLSessionTaskPtr& task, const NSHTTPURLResponsePtr& response,
                         const NSURLRequest& newRequest);
    void refuseRedirect(const NSURLSessionTaskPtr& task);
    void storeCookies(const NSURLSessionTaskPtr& task, const NSHTTPURLResponsePtr& response);

public:
    // The steps every loader (libcurl or a protocol) reports through.
    void receiveResponse(const NSURLSessionTaskPtr& task, const NSHTTPURLResponsePtr& response);
    void receiveData(const NSURLSessionTaskPtr& task, const NSData& data);
    void finish(const NSURLSessionTaskPtr& task, const NSErrorPtr& error);
    void complete(const NSURLSessionTaskPtr& task, const NSErrorPtr& error);
    void handleDisposition(const NSURLSessionTaskPtr& task, NSURLSessionResponseDisposition disposition);
    void protocolResponded(const NSURLSessionTaskPtr& task, const NSHTTPURLResponsePtr& response,
                           NSURLCacheStoragePolicy policy);
    void protocolRedirected(const NSURLSessionTaskPtr& task, const NSURLRequest& request,
                            const NSHTTPURLResponsePtr& response);
    bool isCurrentProtocol(const NSURLSessionTaskPtr& task, const NSURLProtocol* protocol) const;

    std::shared_ptr<NSURLSession> session;  // until the session ends
    std::atomic<unsigned long> nextTaskIdentifier{1};

private:
    std::mutex mutex_;
    int queuedCommands_ = 0;  // posted and not yet run; guarded by mutex_
    bool ended_ = false;      // guarded by mutex_
    bool invalidated_ = false;
    // Set at once by invalidate(), from any thread.
    std::atomic<bool> ending_{false};
    std::set<NSURLSessionTaskPtr> tasks_;  // resumed and not yet completed
    std::map<CURL*, NSURLSessionTaskPtr> transfers_;
};
