/*
 * Builds sessions and tasks and passes the rest to the session's engine, which loads on the loop's
 * thread. A new session gets its configuration and delegate before its engine starts, as both are
 * read later without a lock; the mutex guards the description alone. The engine holds the session
 * in turn, so a session stays alive until its engine ends.
 */
#include "platform/foundation/NSURLSession.h"

#include "platform/foundation/NSURLSessionEngine.h"
#include "platform/foundation/NSURLSessionLoop.h"

std::shared_ptr<NSURLSession> NSURLSession::sessionWithConfiguration(
    const NSURLSessionConfiguration& configuration, std::shared_ptr<NSURLSessionDataDelegate> delegate) {
    std::shared_ptr<NSURLSession> session(new NSURLSession);
    session->configuration_ = configuration;
    session->delegate_ = std::move(delegate);
    session->engine_ = NSURLSessionEngine::start(session);
    return session;
}

std::shared_ptr<NSURLSession> NSURLSession::sharedSession() {
    // Allocated once and never freed, so it stays usable while other statics are destroyed at
    // exit.
    static auto* session = new std::shared_ptr<NSURLSession>([] {
        std::shared_ptr<NSURLSession> shared(new NSURLSession);
        shared->configuration_ = NSURLSessionConfiguration::defaultSessionConfiguration();
        shared->usesRegisteredProtocols_ = true;
        shared->engine_ = NSURLSessionEngine::start(shared);
        return shared;
    }());
    return *session;
}

std::string NSURLSession::sessionDescription() const {
    std::lock_guard lock(mutex_);
    return sessionDescription_;
}

void NSURLSession::setSessionDescription(std::string description) {
    std::lock_guard lock(mutex_);
    sessionDescription_ = std::move(description);
}

NSURLSessionTaskPtr NSURLSession::dataTaskWithRequest(const NSURLRequest& request) {
    return dataTaskWithRequest(request, nullptr);
}

NSURLSessionTaskPtr NSURLSession::dataTaskWithRequest(const NSURLRequest& request,
                                                      NSURLSessionTask::CompletionHandler completionHandler) {
    NSURLRequest effective = request;
    // UseProtocolCachePolicy counts as unset: under a session policy of
    // ReloadIgnoringLocalCacheData such a request ignores the cache.
    if (effective.cachePolicy() == NSURLRequestCachePolicy::UseProtocolCachePolicy)
        effective.setCachePolicy(configuration_.requestCachePolicy());
    unsigned long identifier = engine_->nextTaskIdentifier++;
    return std::shared_ptr<NSURLSessionTask>(
        new NSURLSessionTask(engine_, identifier, std::move(effective), std::move(completionHandler)));
}

void NSURLSession::finishTasksAndInvalidate() {
    engine_->invalidate(false);
}

void NSURLSession::invalidateAndCancel() {
    engine_->invalidate(true);
}

void NSURLSession::performOnDelegateQueue(dispatch_block_t block) {
    // Once the session has ended, post refuses the block and it never runs.
    engine_->post(std::move(block));
}

void NSURLSession::waitForEndingSessions() {
    // Without a started loop there is nothing to wait for.
    if (auto* loop = NSURLSessionLoop::startedIfAny())
        loop->waitForEndingEngines();
}
