/*
 * Runs one web sign-in session at a time and turns its outcome into the answer of the script
 * promise that started it. openAuth puts the promise's resolve block in a PendingAnswer shared by
 * the session's completion and pendingAnswer_. sessionDidComplete answers it with the outcome,
 * while cancelCurrentSession answers "cancel" when no outcome is on its way. authSession_ and
 * pendingAnswer_ are set and cleared together, so both describe the same session. The module also
 * supplies the window over which the sheet is shown.
 */
#include "services/Browsers/AuthBrowserManager.h"

#include "platform/foundation/NSLog.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIWindow.h"

// The promise of one session, answered once: by the session's completion or, when the
// session is cancelled first, with "cancel".
struct AuthBrowserManager::PendingAnswer {
    RCTPromiseResolveBlock resolve;
    // Weak because the completion handed to the session captures this answer: a strong pointer
    // back could keep both alive for good.
    std::weak_ptr<ASWebAuthenticationSession> session;

    // Empties the stored block before calling it, so a second call, or one made from inside the
    // block, finds nothing to run. The explicit nullptr is needed because a move alone need not
    // leave the source empty.
    void answer(const ScriptValue& result) {
        auto once = std::move(resolve);
        resolve = nullptr;
        if (once)
            once(result);
    }
};

namespace {

const ScriptValue kAuthCancelResult = {{"type", "cancel"}};

// The query and fragment of a sign-in URL can carry secrets (state, code challenges,
// login hints): the log gets where it points and nothing more.
std::string authURLForLog(const NSURL& url) {
    // A URL without a host is logged as its path alone.
    return url.host().value_or("") + url.path();
}

}  // namespace

void AuthBrowserManager::registerModule() {
    RCTRegisterModule<AuthBrowserManager>(kName);
}

void AuthBrowserManager::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("openAuth", &AuthBrowserManager::openAuth);
    exporter.method("closeAuth", &AuthBrowserManager::closeAuth);
    exporter.method("isAvailable", &AuthBrowserManager::isAvailable);
}

void AuthBrowserManager::openAuth(std::string authURL, std::string redirectHost, std::string redirectPath,
                                  ScriptValue options, RCTPromiseResolveBlock resolve,
                                  RCTPromiseRejectBlock reject) {
    NSLog("[AuthBrowser] openAuth called");
    auto url = NSURL::URLWithString(authURL);
    if (url)
        NSLog("[AuthBrowser] URL: %s", authURLForLog(*url).c_str());
    NSLog("[AuthBrowser] redirectHost: %s, redirectPath: %s", redirectHost.c_str(), redirectPath.c_str());
    if (!url) {
        NSLog("[AuthBrowser] ERROR: Invalid URL");
        reject("INVALID_URL", "Invalid auth URL", nullptr);
        return;
    }

    // Done only once the URL has been accepted: an invalid one is rejected above and leaves a
    // running session as it was.
    cancelCurrentSession();

    auto answer = std::make_shared<PendingAnswer>();
    answer->resolve = std::move(resolve);
    // The module holds the session, so the completion captures the module weakly to avoid a cycle
    // through authSession_. It captures the answer itself because pendingAnswer_ may already
    // belong to a newer session when the completion runs.
    std::weak_ptr<AuthBrowserManager> weakSelf = self<AuthBrowserManager>();
    auto completion = [weakSelf, answer](NSURLPtr callbackURL, NSErrorPtr error) {
        if (auto module = weakSelf.lock())
            module->sessionDidComplete(answer, callbackURL, error);
    };
    // Version 17.3 takes the scheme branch, while 17.4 and 18.0 take the HTTPS callback, which
    // matches on both host and path.
    if (PlatformSettings::current().isVersionAtLeast(17, 4)) {
        NSLog("[AuthBrowser] Using iOS 17.4+ HTTPS callback");
        authSession_ = ASWebAuthenticationSession::create(
            url, ASWebAuthenticationSessionCallback::callbackWithHTTPSHost(redirectHost, redirectPath),
            std::move(completion));
    } else {
        NSLog("[AuthBrowser] Using iOS < 17.4 callbackURLScheme: %s", redirectHost.c_str());
        authSession_ = ASWebAuthenticationSession::create(url, redirectHost, std::move(completion));
    }
    // Can only be set now, since the session needs its completion, and so the answer, to be
    // created. sessionDidComplete compares it with authSession_: if session A completes after B
    // has taken over, A differs from B and B's fields stay.
    answer->session = authSession_;
    pendingAnswer_ = answer;
    // The provider and the ephemeral preference have to be in place before start(), which is when
    // the session asks for its window and opens the page.
    authSession_->setPresentationContextProvider(self<AuthBrowserManager>());

    bool ephemeral = script::boolForKey(options, "ephemeralSession").value_or(false);
    authSession_->setPrefersEphemeralWebBrowserSession(ephemeral);
    NSLog("[AuthBrowser] ephemeralSession: %s", ephemeral ? "YES" : "NO");

    NSLog("[AuthBrowser] Starting session...");
    bool started = authSession_->start();
    NSLog("[AuthBrowser] Session started: %s", started ? "YES" : "NO");
    // reject settles the promise here. With both fields dropped first, a later closeAuth finds no
    // session and does not answer the same promise again.
    if (!started) {
        NSLog("[AuthBrowser] ERROR: Failed to start session");
        authSession_ = nullptr;
        pendingAnswer_ = nullptr;
        reject("START_FAILED", "Failed to start authentication session", nullptr);
    }
}

void AuthBrowserManager::sessionDidComplete(const std::shared_ptr<PendingAnswer>& answer,
                                            const NSURLPtr& callbackURL, const NSErrorPtr& error) {
    NSLog("[AuthBrowser] Completion handler called");
    NSLog("[AuthBrowser] callbackURL: %s", callbackURL ? "present" : "none");
    NSLog("[AuthBrowser] error: %s", error ? error->localizedDescription().c_str() : "(null)");
    if (error) {
        NSLog("[AuthBrowser] Error code: %ld, domain: %s", error->code(), error->domain().c_str());
        // Cancelling and failing both resolve the promise, with different types; rejection is kept
        // for a session that never got started.
        if (error->code() == ASWebAuthenticationSessionErrorCodeCanceledLogin) {
            NSLog("[AuthBrowser] User cancelled login");
            answer->answer(kAuthCancelResult);
        } else {
            // An empty description is replaced below, so the scripts get a readable "error" text
            // in either case.
            std::string description = error->localizedDescription();
            NSLog("[AuthBrowser] Auth error: %s", description.c_str());
            answer->answer(
                {{"type", "error"}, {"error", description.empty() ? "Unknown error" : description}});
        }
    } else if (!callbackURL) {
        NSLog("[AuthBrowser] No callback URL, treating as cancel");
        answer->answer(kAuthCancelResult);
    } else {
        NSLog("[AuthBrowser] Session succeeded");
        answer->answer({{"type", "success"}, {"url", callbackURL->absoluteString()}});
    }
    // A session that was superseded may complete after its successor started: only the
    // session that completed is let go.
    if (authSession_ && authSession_ == answer->session.lock()) {
        authSession_ = nullptr;
        pendingAnswer_ = nullptr;
    }
}

void AuthBrowserManager::cancelCurrentSession() {
    if (!authSession_)
        return;
    // A session that has ended already (its callback reached, say) answers with its own
    // outcome once its sheet has gone: cancelling it must not turn a sign-in into "cancel".
    bool outcomeOnItsWay = authSession_->isEnding();
    // The ending state is read before this call, so it tells how the session stood and not what
    // cancelling did to it.
    authSession_->cancel();
    authSession_ = nullptr;
    // Both fields are empty before the promise is answered, so a block that leads back into
    // openAuth or closeAuth finds no session. If the outcome is on its way, the completion's own
    // reference keeps the answer alive and settles the promise later.
    auto answer = std::move(pendingAnswer_);
    pendingAnswer_ = nullptr;
    if (answer && !outcomeOnItsWay)
        answer->answer(kAuthCancelResult);
}

void AuthBrowserManager::closeAuth() {
    cancelCurrentSession();
}

void AuthBrowserManager::isAvailable(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    resolve(true);
}

// Prefers the key window, then the first window, then a newly created one, so the session gets a
// window even when the application has none. The activation state decides which lines are logged,
// not which window is chosen.
std::shared_ptr<UIWindow> AuthBrowserManager::presentationAnchorForWebAuthenticationSession(
    const std::shared_ptr<ASWebAuthenticationSession>& session) {
    NSLog("[AuthBrowser] presentationAnchor called");
    NSLog("[AuthBrowser] Using iOS 15+ scene-based lookup");
    auto application = UIApplication::sharedApplication();
    auto windows = application->windows();
    std::shared_ptr<UIWindow> keyWindow;
    for (auto& window : windows) {
        if (window->isKeyWindow()) {
            keyWindow = window;
            break;
        }
    }
    // The platform runs the application as its one window scene, whose activation state
    // follows the application's (foreground active = 0).
    NSLog("[AuthBrowser] Found windowScene, activationState: %ld",
          static_cast<long>(application->applicationState()));
    if (application->applicationState() == UIApplicationState::Active) {
        if (keyWindow) {
            NSLog("[AuthBrowser] Returning key window: %s", keyWindow->description().c_str());
            return keyWindow;
        }
        if (!windows.empty()) {
            NSLog("[AuthBrowser] Returning first window: %s", windows.front()->description().c_str());
            return windows.front();
        }
    }
    NSLog("[AuthBrowser] Using fallback window lookup");
    if (keyWindow) {
        NSLog("[AuthBrowser] Returning key window (fallback): %s", keyWindow->description().c_str());
        return keyWindow;
    }
    if (!windows.empty())
        return windows.front();
    auto window = UIWindow::create();
    NSLog("[AuthBrowser] Returning fallback window: %s", window->description().c_str());
    return window;
}
