#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/RichNotificationsHandler/QuickActionRequest.h"
#include "platform/foundation/NSObject.h"
#include "platform/usernotifications/UNUserNotificationCenterDelegate.h"

// Answers a notification's quick action (a chosen action, not a plain tap, on a
// notification whose user info carries "ping.quickActionUrl" and "ping.quickActionToken")
// by posting {"actionIdentifier", "actionToken", "params": [typed text]} as JSON to that
// URL; a retry notification posts its stored body again. When the post fails (an error,
// or no 2xx status) a local "retry" notification comes 1 s later, carrying the body.
//
// The URL comes with the notification, so from anyone: only https URLs on the maker's
// domain ("ZentoDomain" of the Info.plist: the domain or a host under it), with a host of
// letters, digits, hyphens and dots only, are posted to; any other is refused with a log
// line and gets no retry either. No redirect is followed: a redirect answer is a failure
// (and gets the retry), so the body never reaches a host the check did not see.
//
// A native delegate of the push library: called on a background queue; the completion
// runs once, when the post (and any retry notification) is done.
class RichNotificationsHandler : public NSObject, public UNUserNotificationCenterDelegate {
public:
    static constexpr const char* kRetryIdentifier = "retry";
    static constexpr const char* kRetryCategory = "richNotificationRetry";

    // How the post goes out (the app's URL loading unless set).
    explicit RichNotificationsHandler(QuickActionSender sender = {});

    bool respondsTo(UNUserNotificationCenterDelegateMethod method) const override;
    void userNotificationCenterDidReceiveNotificationResponse(
        const std::shared_ptr<UNUserNotificationCenter>& center, const UNNotificationResponsePtr& response,
        std::function<void()> completionHandler) override;

    static bool isValidResponse(const UNNotificationResponsePtr& response);
    // The POST for a valid response; none when its URL is not one the app posts to.
    static std::optional<QuickActionRequest> getQuickActionRequest(const UNNotificationResponsePtr& response);
    static bool isAllowedQuickActionURL(const std::string& url);
    // The body posted: the stored one of a retry notification, else built from the response.
    static ScriptValue getQuickActionData(const UNNotificationResponsePtr& response);

private:
    void createRetryLocalNotification(const UNNotificationResponsePtr& response, const ScriptValue& data,
                                      std::function<void()> completionHandler);

    QuickActionSender sender_;
};
