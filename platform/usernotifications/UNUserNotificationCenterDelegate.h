#pragma once

#include <functional>
#include <memory>

#include "platform/usernotifications/UNNotification.h"
#include "platform/usernotifications/UNNotificationSettings.h"

class UNUserNotificationCenter;

// The optional methods of the delegate protocol, for respondsTo.
enum class UNUserNotificationCenterDelegateMethod {
    willPresentNotification,
    didReceiveNotificationResponse,
    openSettingsForNotification,
};

// What the notification centre tells its delegate. Every method is optional: the centre
// (and anything that forwards like it) calls only those the delegate says it implements.
class UNUserNotificationCenterDelegate {
public:
    virtual ~UNUserNotificationCenterDelegate() = default;

    virtual bool respondsTo(UNUserNotificationCenterDelegateMethod method) const = 0;

    // A notification arrives while the app is in the foreground; the completion says how to
    // show it and must be called exactly once.
    virtual void userNotificationCenterWillPresentNotification(
        const std::shared_ptr<UNUserNotificationCenter>& center, const UNNotificationPtr& notification,
        std::function<void(UNNotificationPresentationOptions options)> completionHandler) {}
    // The user acted on a notification; the completion must be called exactly once.
    virtual void userNotificationCenterDidReceiveNotificationResponse(
        const std::shared_ptr<UNUserNotificationCenter>& center, const UNNotificationResponsePtr& response,
        std::function<void()> completionHandler) {}
    // The user opened the app's notification settings from the system (the notification
    // is none when not opened from one).
    virtual void userNotificationCenterOpenSettingsForNotification(
        const std::shared_ptr<UNUserNotificationCenter>& center, const UNNotificationPtr& notification) {}
};
