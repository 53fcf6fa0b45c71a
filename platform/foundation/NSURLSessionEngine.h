#pragma once

// The machinery behind NSURLSession; not for use outside the platform's URL loading.

#include <curl/curl.h>

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/foundation/NSURLProtocol.h"
#include "platform/foundation/NSURLSession.h"

// What the session thread keeps of a task while it loads.
struct NSURLSessionTaskLoad {
    // libcurl's transfer, when libcurl loads the request.
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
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

// Every session's thread, so that the ones of sessions that were invalidated can be waited
// for (NSURLSession::waitForEndingSessions) rather than run on past main().
class NSURLSessionThreads {
public:
    static NSURLSessionThreads& shared();
    // `ending` turns true once the session is invalidated, `finished` as the thread ends.
    void add(std::thread thread, std::shared_ptr<std::atomic<bool>> ending,
             std::shared_ptr<std::atomic<bool>> finished);
    // Joins the threads that have ended (a new session's start reaps them).
    void reapFinished();
    // Joins the threads of every invalidated session, waiting for their tasks to end.
    void joinEnding();

private:
    struct Entry {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ending, finished;
    };
    template <class Condition>
    void joinWhere(Condition condition);

    std::mutex mutex_;
    std::vector<Entry> threads_;
};

struct NSURLSessionEngine : std::enable_shared_from_this<NSURLSessionEngine> {
    static std::shared_ptr<NSURLSessionEngine> start(const std::shared_ptr<NSURLSession>& session);
    ~NSURLSessionEngine();

    // Any thread: runs the block on the session's thread, in order. NO, and the block is
    // dropped, once the session has ended.
    bool post(std::function<void()> block);
    void invalidate(bool cancelTasks);

    // Session thread.
    void run();
    void startTask(const NSURLSessionTaskPtr& task);
    void cancelTask(const NSURLSessionTaskPtr& task);

private:
    void wakeUp();
    // Until a socket of a transfer or the wake-up counter is ready (at most a second).
    void waitForWork();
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
    CURLM* multi = nullptr;                 // until the session's thread ends
    std::atomic<unsigned long> nextTaskIdentifier{1};

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> commands_;
    std::thread::id threadId_;  // the session's thread, once it runs
    int wakeFd_ = -1;
    bool invalidated_ = false;
    // Set at once by invalidate(), from any thread.
    std::shared_ptr<std::atomic<bool>> ending_ = std::make_shared<std::atomic<bool>>(false);
    bool ended_ = false;                   // the thread has left its loop; guarded by mutex_
    std::set<NSURLSessionTaskPtr> tasks_;  // resumed and not yet completed
    std::map<CURL*, NSURLSessionTaskPtr> transfers_;
};
