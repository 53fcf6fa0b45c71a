/*
 * Keeps a log of delegate callbacks, the received body and the set of calling threads, all filled
 * in as the session calls and read back by the test. One mutex guards the recording, and one
 * condition variable wakes the test for both completion and invalidation. A test starts a task,
 * waits for its completion, then looks at the events or the body.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSURLSession.h"

// Records what a session tells its delegate; the test waits for the completion (a fence
// the session's thread sets, not a sleep).
class URLSessionRecorder : public NSURLSessionDataDelegate {
public:
    void URLSessionTaskWillPerformHTTPRedirection(
        const std::shared_ptr<NSURLSession>&, const std::shared_ptr<NSURLSessionTask>&,
        const NSHTTPURLResponsePtr& response, const NSURLRequest& request,
        std::function<void(std::optional<NSURLRequest>)> handler) override {
        // Logged before the handler is called, so the redirect stands in the log ahead of whatever
        // the answer sets off.
        note("redirect " + std::to_string(response->statusCode()) + " " + request.HTTPMethod() + " " +
             request.URL()->absoluteString());
        // Passing nullopt refuses the redirect, and the redirect response itself then becomes the
        // task's result.
        handler(followRedirects ? std::optional<NSURLRequest>(request) : std::nullopt);
    }
    void URLSessionDataTaskDidReceiveResponse(
        const std::shared_ptr<NSURLSession>&, const std::shared_ptr<NSURLSessionTask>&,
        const NSHTTPURLResponsePtr& response,
        std::function<void(NSURLSessionResponseDisposition)> handler) override {
        note("response " + std::to_string(response->statusCode()));
        handler(NSURLSessionResponseDisposition::Allow);
    }
    void URLSessionDataTaskDidReceiveData(const std::shared_ptr<NSURLSession>&,
                                          const std::shared_ptr<NSURLSessionTask>&,
                                          const NSData& data) override {
        std::lock_guard lock(mutex_);
        // Data may come in several pieces, so each is appended; the pieces are not logged as
        // events.
        body += data.string();
        threads_.insert(std::this_thread::get_id());
    }
    void URLSessionTaskDidCompleteWithError(const std::shared_ptr<NSURLSession>&,
                                            const std::shared_ptr<NSURLSessionTask>&,
                                            const NSErrorPtr& error) override {
        // note() takes the same non-recursive mutex, so it has to run before the lock below. It
        // also puts the "complete" event in the log before a waiting test can wake.
        note(error ? "complete " + std::to_string(error->code()) : "complete");
        std::lock_guard lock(mutex_);
        ++completions;
        changed_.notify_all();
    }

    void URLSessionDidBecomeInvalidWithError(const std::shared_ptr<NSURLSession>&,
                                             const NSErrorPtr&) override {
        std::lock_guard lock(mutex_);
        invalidated_ = true;
        changed_.notify_all();
    }
    bool waitForInvalidation() {
        std::unique_lock lock(mutex_);
        // The predicate is checked before sleeping, so an invalidation that came earlier still
        // counts. After 20 seconds without one the answer is false.
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return invalidated_; });
    }

    // The count runs over the recorder's whole life: after one finished task, waiting for a second
    // needs a `count` of 2.
    bool waitForCompletions(int count = 1) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return completions >= count; });
    }
    std::vector<std::string> events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    nlohmann::json echoed() {
        std::lock_guard lock(mutex_);
        // With exceptions turned off, a body that is not JSON, an empty one included, gives a
        // discarded value instead of throwing.
        return nlohmann::json::parse(body, nullptr, false);
    }
    size_t callingThreads() {
        std::lock_guard lock(mutex_);
        return threads_.size();
    }

    // Empties the body between requests, so that echoed() does not parse two answers run together;
    // events and completions stay.
    void clearBody() {
        std::lock_guard lock(mutex_);
        body.clear();
    }

    bool followRedirects = true;
    std::string body;
    int completions = 0;

private:
    void note(const std::string& event) {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
        threads_.insert(std::this_thread::get_id());
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    // A set, so its size is the number of distinct threads, however many callbacks each made.
    std::set<std::thread::id> threads_;
    bool invalidated_ = false;
};
