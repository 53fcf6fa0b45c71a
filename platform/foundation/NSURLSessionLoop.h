#pragma once

// The one thread that loads for every session; not for use outside the platform's URL
// loading.

#include <curl/curl.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct NSURLSessionEngine;

// Every session's work runs on this thread, in the order it was posted: a request that
// passes from one session to another (a protocol loading through a session of its own)
// stays on it instead of waking a thread per hop. Its libcurl multi handle keeps the
// connections, which any session may reuse, and it keeps the easy handles of ended
// transfers for the next ones.
class NSURLSessionLoop {
public:
    // Started on first use; it lives as long as the process.
    static NSURLSessionLoop& shared();
    // The loop, once a session has started it.
    static NSURLSessionLoop* startedIfAny();

    // Any thread: runs the block on the loop's thread, after what is queued there.
    void post(std::function<void()> block);
    bool isCurrentThread() const { return std::this_thread::get_id() == threadId_; }

    // Any thread: the loop drives the engine's transfers and ends it once it is done. An
    // invalidated session's engine counts as ending until then.
    void addEngine(std::shared_ptr<NSURLSessionEngine> engine);
    void engineIsEnding();
    // Waits until every ending engine has ended, then lets the connections go while no
    // transfer runs, so that no TLS work is left for the process's exit.
    void waitForEndingEngines();

    // Loop thread. An easy handle with libcurl's default options (none of an earlier
    // transfer's), and back into the spares once its transfer ended.
    CURL* takeEasyHandle();
    void returnEasyHandle(CURL* easy);
    // The transfer runs until removed; its engine hears of its end.
    void addTransfer(CURL* easy, NSURLSessionEngine* engine);
    void removeTransfer(CURL* easy);

private:
    NSURLSessionLoop();
    void run();
    void runTransfers();
    void endFinishedEngines();
    void closeIdleConnections();
    void wakeUp();
    // Until a transfer's socket or the wake-up counter is ready (at most a second).
    void waitForWork();

    std::thread::id threadId_;
    int wakeFd_ = -1;

    std::mutex mutex_;
    std::condition_variable engineEnded_;
    std::deque<std::function<void()>> commands_;
    int endingEngines_ = 0;

    // Loop thread.
    CURLM* multi_ = nullptr;
    int runningTransfers_ = 0;
    std::vector<std::shared_ptr<NSURLSessionEngine>> engines_;
    std::vector<CURL*> spareEasyHandles_;
};
