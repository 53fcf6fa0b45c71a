#pragma once

#include <memory>
#include <string>

#include "platform/authenticationservices/ASWebAuthenticationSession.h"
#include "platform/runtime/RCTBridgeModule.h"

// Signs the user in on an identity provider's page in the platform's web-authentication
// sheet, known to the scripts as "AuthBrowserManager"; main queue:
//   openAuth(authURL, redirectHost, redirectPath, {ephemeralSession}) →
//       {"type": "success", "url"} | {"type": "cancel"} | {"type": "error", "error"}
//       rejects "INVALID_URL", "START_FAILED"
//   closeAuth()          cancels the running session, whose promise answers "cancel"
//   isAvailable() → true
// One session at a time: a new openAuth cancels the running one, which answers "cancel".
class AuthBrowserManager : public RCTBridgeModule, public ASWebAuthenticationPresentationContextProviding {
public:
    static constexpr const char* kName = "AuthBrowserManager";
    static void registerModule();

    void exportMethods(RCTMethodExporter& exporter) override;
    dispatch_queue_t methodQueue() override { return dispatch_get_main_queue(); }

    void openAuth(std::string authURL, std::string redirectHost, std::string redirectPath,
                  ScriptValue options, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void closeAuth();
    void isAvailable(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);

    std::shared_ptr<UIWindow> presentationAnchorForWebAuthenticationSession(
        const std::shared_ptr<ASWebAuthenticationSession>& session) override;

    const ASWebAuthenticationSessionPtr& authSession() const { return authSession_; }

private:
    struct PendingAnswer;

    // Ends the current session, if any, and answers its promise "cancel": the platform
    // calls no completion for a session that is cancelled.
    void cancelCurrentSession();
    void sessionDidComplete(const std::shared_ptr<PendingAnswer>& answer, const NSURLPtr& callbackURL,
                            const NSErrorPtr& error);

    ASWebAuthenticationSessionPtr authSession_;
    std::shared_ptr<PendingAnswer> pendingAnswer_;
};
