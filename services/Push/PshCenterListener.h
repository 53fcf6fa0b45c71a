/*
 * Adapts the notification centre's delegate callbacks to a PshEventHandler. Foreground
 * presentations and user responses are handed on together with their completion, so the duty to
 * call it exactly once passes to the handler. The centre argument is not forwarded.
 */
#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"
#include "platform/usernotifications/UNUserNotificationCenterDelegate.h"
#include "services/Push/PshEventHandler.h"

// The library's own native delegate: passes presentations and responses to the scripts.
class PshCenterListener : public NSObject, public UNUserNotificationCenterDelegate {
public:
    // The handler must not be null: both callbacks use it without a check.
    explicit PshCenterListener(std::shared_ptr<PshEventHandler> handler) : handler_(std::move(handler)) {}

    // True for everything but openSettingsForNotification, which has no override here, so a caller
    // that asks first leaves this delegate out of that callback.
    bool respondsTo(UNUserNotificationCenterDelegateMethod method) const override {
        return method != UNUserNotificationCenterDelegateMethod::openSettingsForNotification;
    }
    void userNotificationCenterWillPresentNotification(
        const std::shared_ptr<UNUserNotificationCenter>& center, const UNNotificationPtr& notification,
        std::function<void(UNNotificationPresentationOptions options)> completionHandler) override {
        handler_->didReceiveForegroundNotification(notification, std::move(completionHandler));
    }
    void userNotificationCenterDidReceiveNotificationResponse(
        const std::shared_ptr<UNUserNotificationCenter>& center, const UNNotificationResponsePtr& response,
        std::function<void()> completionHandler) override {
        handler_->didReceiveNotificationResponse(response, std::move(completionHandler));
    }

private:
    std::shared_ptr<PshEventHandler> handler_;
};
