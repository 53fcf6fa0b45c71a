/*
 * Runs a web sign-in without a screen: it loads pages until a navigation reaches the callback URL,
 * then reports that URL or an error. start() checks its conditions, claims the single sheet slot
 * and calls load(); PageLoader collects the response on the loading session's thread and passes it
 * to pageDidLoad() on the main queue. The callback is looked for both in load(), for URLs opened
 * directly, and in PageLoader, for redirects. Callback, loading error and user cancel all go
 * through end(), which delays the completion, while cancel() bypasses it. State changes belong to
 * the main thread, and state_ decides which calls still count.
 */
#include "platform/authenticationservices/ASWebAuthenticationSession.h"

#include <strings.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSThread.h"
#include "platform/foundation/NSURLSession.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIWindow.h"

namespace {

// An absent text matches nothing, not even an empty expected string.
bool sameIgnoringCase(const std::optional<std::string>& text, const std::string& expected) {
    return text && strcasecmp(text->c_str(), expected.c_str()) == 0;
}

// Main thread. Weak: the sheet does not outlive its session.
std::weak_ptr<ASWebAuthenticationSession>& presentedSheet() {
    // An expired reference reads as no sheet, so a session destroyed while presented does not
    // block the next one.
    static std::weak_ptr<ASWebAuthenticationSession> sheet;
    return sheet;
}

}  // namespace

ASWebAuthenticationSessionCallback ASWebAuthenticationSessionCallback::callbackWithCustomScheme(
    std::string scheme) {
    // Host and path stay unset, which makes matchesURL stop after the scheme.
    ASWebAuthenticationSessionCallback callback;
    callback.scheme_ = std::move(scheme);
    return callback;
}

// Host and path are set together; matchesURL relies on this when it reads the path after testing
// only the host.
ASWebAuthenticationSessionCallback ASWebAuthenticationSessionCallback::callbackWithHTTPSHost(
    std::string host, std::string path) {
    ASWebAuthenticationSessionCallback callback;
    callback.scheme_ = "https";
    callback.host_ = std::move(host);
    callback.path_ = std::move(path);
    return callback;
}

// For an https callback with path "/done", a URL with path "/done" and any query matches, while
// "/Done" and "/done/" do not. The port is not compared.
bool ASWebAuthenticationSessionCallback::matchesURL(const NSURL& url) const {
    if (!sameIgnoringCase(url.scheme(), scheme_))
        return false;
    if (!host_)
        return true;
    return sameIgnoringCase(url.host(), *host_) && url.path() == *path_;
}

// Loads the sheet's pages on the loading session's thread and hands each outcome to the
// main queue. A redirect to the callback is not followed: the page ends there.
class ASWebAuthenticationSession::PageLoader : public NSURLSessionDataDelegate {
public:
    // The owner is held weakly because the session owns this loader; a strong reference would form
    // a cycle and keep the session's destructor from running.
    PageLoader(ASWebAuthenticationSessionCallback callback, std::weak_ptr<ASWebAuthenticationSession> owner)
        : callback_(std::move(callback)), owner_(std::move(owner)) {}

    void URLSessionTaskWillPerformHTTPRedirection(
        const std::shared_ptr<NSURLSession>&, const std::shared_ptr<NSURLSessionTask>& task,
        const NSHTTPURLResponsePtr&, const NSURLRequest& request,
        std::function<void(std::optional<NSURLRequest>)> completionHandler) override {
        if (request.URL() && callback_.matchesURL(*request.URL())) {
            // The URL is only noted here. Refusing the redirect lets the task complete, and the
            // completion method below delivers the URL with the rest of the page.
            pages_[task->taskIdentifier()].callbackURL = request.URL();
            completionHandler(std::nullopt);
            return;
        }
        completionHandler(request);
    }
    void URLSessionDataTaskDidReceiveData(const std::shared_ptr<NSURLSession>&,
                                          const std::shared_ptr<NSURLSessionTask>& task,
                                          const NSData& data) override {
        // Data may come in several pieces, so each is appended to the entry of its task; the first
        // piece creates the entry.
        pages_[task->taskIdentifier()].content += data.string();
    }
    void URLSessionTaskDidCompleteWithError(const std::shared_ptr<NSURLSession>&,
                                            const std::shared_ptr<NSURLSessionTask>& task,
                                            const NSErrorPtr& error) override {
        // A task that brought neither data nor a callback redirect has no entry and is reported as
        // an empty page. Entries are erased here so that the map does not grow with each page.
        auto found = pages_.find(task->taskIdentifier());
        Page page = found == pages_.end() ? Page() : std::move(found->second);
        if (found != pages_.end())
            pages_.erase(found);
        auto response = task->response();
        // The owner is locked only on the main queue, where its state may be touched. If the
        // session has gone by then, the outcome is dropped. The task goes along so that
        // pageDidLoad can tell a current outcome from an outdated one.
        dispatch_async(
            dispatch_get_main_queue(), [owner = owner_, task, page = std::move(page), response, error] {
                if (auto session = owner.lock())
                    session->pageDidLoad(task, page.callbackURL, response ? response->URL() : nullptr,
                                         response ? response->statusCode() : 0, page.content, error);
            });
    }

private:
    struct Page {
        NSURLPtr callbackURL;
        std::string content;
    };
    const ASWebAuthenticationSessionCallback callback_;
    const std::weak_ptr<ASWebAuthenticationSession> owner_;
    // The session's thread only.
    std::map<unsigned long, Page> pages_;
};

ASWebAuthenticationSession::ASWebAuthenticationSession(NSURLPtr URL,
                                                       ASWebAuthenticationSessionCallback callback,
                                                       CompletionHandler completionHandler)
    : URL_(std::move(URL)),
      callback_(std::move(callback)),
      completionHandler_(std::move(completionHandler)) {}

std::shared_ptr<ASWebAuthenticationSession> ASWebAuthenticationSession::create(
    NSURLPtr URL, std::string callbackURLScheme, CompletionHandler completionHandler) {
    return create(std::move(URL),
                  ASWebAuthenticationSessionCallback::callbackWithCustomScheme(std::move(callbackURLScheme)),
                  std::move(completionHandler));
}

std::shared_ptr<ASWebAuthenticationSession> ASWebAuthenticationSession::create(
    NSURLPtr URL, ASWebAuthenticationSessionCallback callback, CompletionHandler completionHandler) {
    return createShared<ASWebAuthenticationSession>(std::move(URL), std::move(callback),
                                                    std::move(completionHandler));
}

ASWebAuthenticationSession::~ASWebAuthenticationSession() {
    // The loading session keeps itself until invalidated.
    if (loadingSession_)
        loadingSession_->invalidateAndCancel();
}

NSHTTPCookieStoragePtr ASWebAuthenticationSession::browserCookieStorage() {
    static auto storage = std::make_shared<NSHTTPCookieStorage>();
    return storage;
}

std::shared_ptr<ASWebAuthenticationSession> ASWebAuthenticationSession::presentedSession() {
    NSAssertMainThread();
    return presentedSheet().lock();
}

// All checks come before the first change of state, so a refused start leaves a new session in
// Created and it can be started again, for example once a provider is set.
bool ASWebAuthenticationSession::start() {
    NSAssertMainThread();
    if (state_ != State::Created || !URL_ ||
        !(sameIgnoringCase(URL_->scheme(), "http") || sameIgnoringCase(URL_->scheme(), "https")))
        return false;
    auto provider = presentationContextProvider();
    if (!provider || presentedSession())
        return false;
    auto anchor = provider->presentationAnchorForWebAuthenticationSession(self<ASWebAuthenticationSession>());
    auto windows = UIApplication::sharedApplication()->windows();
    if (!anchor || std::find(windows.begin(), windows.end(), anchor) == windows.end())
        return false;

    // Set before load() below, which may end the session at once if the start URL already matches
    // the callback. start() still answers true then, and the completion follows as usual.
    state_ = State::Presented;
    presentedSheet() = self<ASWebAuthenticationSession>();
    auto configuration = prefersEphemeralWebBrowserSession_
                             ? NSURLSessionConfiguration::ephemeralSessionConfiguration()
                             : NSURLSessionConfiguration::platformDefaultSessionConfiguration();
    // The shared jar lets a later session find the cookies of an earlier one. The preference is
    // read only here, so changing it after the start has no effect.
    if (!prefersEphemeralWebBrowserSession_) {
        configuration.setHTTPCookieStorage(browserCookieStorage());
        configuration.setURLCache(nullptr);
    }
    loader_ = std::make_shared<PageLoader>(callback_, self<ASWebAuthenticationSession>());
    loadingSession_ = NSURLSession::sessionWithConfiguration(configuration, loader_);
    load(NSURLRequest(URL_));
    return true;
}

// Cancelling a session that was never started moves it to Ended too, so a later start() is
// refused. In Ending it returns early and leaves the pending completion alone.
void ASWebAuthenticationSession::cancel() {
    NSAssertMainThread();
    if (state_ == State::Ending || state_ == State::Ended)
        return;
    state_ = State::Ended;
    stopLoading();
    takeDownSheet();
    // Dropping the handler also releases whatever it captured.
    completionHandler_ = nullptr;
}

void ASWebAuthenticationSession::userOpens(const NSURLRequest& request) {
    NSAssertMainThread();
    if (state_ == State::Presented)
        load(request);
}

void ASWebAuthenticationSession::userCancels() {
    NSAssertMainThread();
    if (state_ == State::Presented)
        end(nullptr, NSError::errorWithDomain(ASWebAuthenticationSessionErrorDomain,
                                              ASWebAuthenticationSessionErrorCodeCanceledLogin));
}

// The callback is checked before any request is made, since a URL of a custom scheme is not
// something the loading session could fetch.
void ASWebAuthenticationSession::load(const NSURLRequest& request) {
    if (request.URL() && callback_.matchesURL(*request.URL()))
        return end(request.URL(), nullptr);
    // A new navigation replaces the one under way. The cancelled task still reports its
    // completion, which pageDidLoad ignores because task_ has moved on.
    if (task_)
        task_->cancel();
    task_ = loadingSession_->dataTaskWithRequest(request);
    task_->resume();
}

void ASWebAuthenticationSession::pageDidLoad(const std::shared_ptr<NSURLSessionTask>& task,
                                             NSURLPtr callbackURL, NSURLPtr pageURL, long statusCode,
                                             std::string content, NSErrorPtr error) {
    // Outcomes reach this point through the main queue, so one may arrive after the session ended
    // or after another page was requested. Both kinds are dropped here.
    if (state_ != State::Presented || task != task_)
        return;
    task_ = nullptr;
    // Tested before the error, so a reached callback counts as success whatever the refused
    // redirect's task reported.
    if (callbackURL)
        return end(std::move(callbackURL), nullptr);
    // Only a loading error ends the session. An HTTP status such as 404 is a page like any other,
    // kept with its status and content.
    if (error)
        return end(nullptr, std::move(error));
    pageURL_ = std::move(pageURL);
    pageStatusCode_ = statusCode;
    pageContent_ = std::move(content);
}

// Copes with a session that never started, where all three members are null. Afterwards task_ is
// null, so outcomes still queued no longer match it.
void ASWebAuthenticationSession::stopLoading() {
    if (task_)
        task_->cancel();
    task_ = nullptr;
    if (loadingSession_)
        loadingSession_->invalidateAndCancel();
    loadingSession_ = nullptr;
    loader_ = nullptr;
}

// The check for this matters when a session that is not on show is cancelled: it must not clear
// the slot of another session's sheet.
void ASWebAuthenticationSession::takeDownSheet() {
    if (presentedSheet().lock().get() == this)
        presentedSheet().reset();
}

// Reached only from Presented, and leaving that state first is what keeps a session from ending
// twice. The slot is freed at once, so another session can start before this one's completion has
// run.
void ASWebAuthenticationSession::end(NSURLPtr callbackURL, NSErrorPtr error) {
    state_ = State::Ending;
    stopLoading();
    takeDownSheet();
    // The system holds the session until its completion has run.
    dispatch_after(dispatch_time_after(kDismissDuration), dispatch_get_main_queue(),
                   [session = self<ASWebAuthenticationSession>(), callbackURL = std::move(callbackURL),
                    error = std::move(error)] {
                       session->state_ = State::Ended;
                       // The handler is taken out of the session before it is called, so its
                       // captures are released after the call even if the session lives on. With
                       // the state already Ended, a cancel() from inside the completion does
                       // nothing.
                       auto completion = std::move(session->completionHandler_);
                       session->completionHandler_ = nullptr;
                       if (completion)
                           completion(callbackURL, error);
                   });
}
