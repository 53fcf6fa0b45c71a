#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSHTTPCookieStorage.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLRequest.h"

class ASWebAuthenticationSession;
class NSURLSession;
class NSURLSessionTask;
class UIWindow;

inline const char* const ASWebAuthenticationSessionErrorDomain = "ASWebAuthenticationSessionErrorDomain";
enum : long {
    ASWebAuthenticationSessionErrorCodeCanceledLogin = 1,
    ASWebAuthenticationSessionErrorCodePresentationContextNotProvided = 2,
    ASWebAuthenticationSessionErrorCodePresentationContextInvalid = 3,
};

// Answers the window above which a session shows its sheet. Main thread.
class ASWebAuthenticationPresentationContextProviding {
public:
    virtual ~ASWebAuthenticationPresentationContextProviding() = default;
    virtual std::shared_ptr<UIWindow> presentationAnchorForWebAuthenticationSession(
        const std::shared_ptr<ASWebAuthenticationSession>& session) = 0;
};

// The URL that ends a session: any URL of a custom scheme, or an https URL of one host
// and path. Schemes and hosts match without regard to case, the path exactly.
class ASWebAuthenticationSessionCallback {
public:
    static ASWebAuthenticationSessionCallback callbackWithCustomScheme(std::string scheme);
    static ASWebAuthenticationSessionCallback callbackWithHTTPSHost(std::string host, std::string path);

    bool matchesURL(const NSURL& url) const;

private:
    std::string scheme_;
    std::optional<std::string> host_, path_;
};

// A sign-in page in a sheet above the app. Headless, the sheet is a browser without a
// screen: it loads the page (NSURLSession: the device's host table, redirects followed)
// and shows what it got until a navigation reaches the callback URL, which ends the session
// with that URL, unloaded. The user's part (following a link, submitting a form, tapping
// Cancel) is played by tests through the user-side methods. A page that cannot be loaded
// ends the session with the loading error.
//
// The sheet's cookies are the browser's own (browserCookieStorage, not the app's), or for
// an ephemeral session a jar of its own that ends with it.
//
// The completion runs once, on the main queue, when the sheet has gone: kDismissDuration
// on the clock after the session ended. cancel() takes the sheet down at once and, as on
// the phone, never calls the completion; a completion already on its way still comes.
//
// start() answers NO, and the completion is never called, when the session was started
// or cancelled before, its URL is not http(s), it has no presentation context provider,
// the provider's anchor is not a visible window of the application, or another session's
// sheet is up. Main thread.
class ASWebAuthenticationSession : public NSObject {
public:
    using CompletionHandler = std::function<void(NSURLPtr callbackURL, NSErrorPtr error)>;
    static constexpr double kDismissDuration = 0.3;

    static std::shared_ptr<ASWebAuthenticationSession> create(NSURLPtr URL, std::string callbackURLScheme,
                                                              CompletionHandler completionHandler);
    static std::shared_ptr<ASWebAuthenticationSession> create(NSURLPtr URL,
                                                              ASWebAuthenticationSessionCallback callback,
                                                              CompletionHandler completionHandler);
    ~ASWebAuthenticationSession() override;

    // Held weakly.
    std::shared_ptr<ASWebAuthenticationPresentationContextProviding> presentationContextProvider() const {
        return presentationContextProvider_.lock();
    }
    void setPresentationContextProvider(
        const std::shared_ptr<ASWebAuthenticationPresentationContextProviding>& provider) {
        presentationContextProvider_ = provider;
    }
    bool prefersEphemeralWebBrowserSession() const { return prefersEphemeralWebBrowserSession_; }
    void setPrefersEphemeralWebBrowserSession(bool ephemeral) {
        prefersEphemeralWebBrowserSession_ = ephemeral;
    }

    bool start();
    void cancel();
    // The session has ended (reached its callback, failed or was cancelled by the user):
    // its sheet is going and its completion is on its way, which cancel() does not stop.
    bool isEnding() const { return state_ == State::Ending; }

    // The jar the sheets of non-ephemeral sessions share for the life of the process.
    static NSHTTPCookieStoragePtr browserCookieStorage();

    // ---- The user's side --------------------------------------------------------------
    // The session whose sheet is up, else nil.
    static std::shared_ptr<ASWebAuthenticationSession> presentedSession();
    // The page on show, once loaded: its URL (after redirects), status and content.
    NSURLPtr pageURL() const { return pageURL_; }
    long pageStatusCode() const { return pageStatusCode_; }
    const std::string& pageContent() const { return pageContent_; }
    // Follows a link or submits a form of the page on show.
    void userOpens(const NSURLRequest& request);
    // Cancel in the sheet: the session ends with ASWebAuthenticationSessionErrorCodeCanceledLogin.
    void userCancels();

protected:
    friend struct CreateAccess;
    ASWebAuthenticationSession(NSURLPtr URL, ASWebAuthenticationSessionCallback callback,
                               CompletionHandler completionHandler);

private:
    enum class State { Created, Presented, Ending, Ended };
    class PageLoader;

    void load(const NSURLRequest& request);
    void pageDidLoad(const std::shared_ptr<NSURLSessionTask>& task, NSURLPtr callbackURL, NSURLPtr pageURL,
                     long statusCode, std::string content, NSErrorPtr error);
    void stopLoading();
    void takeDownSheet();
    void end(NSURLPtr callbackURL, NSErrorPtr error);

    const NSURLPtr URL_;
    const ASWebAuthenticationSessionCallback callback_;
    CompletionHandler completionHandler_;
    std::weak_ptr<ASWebAuthenticationPresentationContextProviding> presentationContextProvider_;
    bool prefersEphemeralWebBrowserSession_ = false;
    State state_ = State::Created;
    std::shared_ptr<NSURLSession> loadingSession_;
    std::shared_ptr<PageLoader> loader_;
    std::shared_ptr<NSURLSessionTask> task_;
    NSURLPtr pageURL_;
    long pageStatusCode_ = 0;
    std::string pageContent_;
};

using ASWebAuthenticationSessionPtr = std::shared_ptr<ASWebAuthenticationSession>;
