#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSDate.h"
#include "platform/usernotifications/UNNotificationContent.h"
#include "platform/usernotifications/UNNotificationTrigger.h"

// A notification the app asks for: an identifier, what it shows and when (no trigger: at once).
struct UNNotificationRequest {
    static std::shared_ptr<UNNotificationRequest> requestWithIdentifier(std::string identifier,
                                                                        UNNotificationContent content,
                                                                        UNNotificationTriggerPtr trigger) {
        return std::make_shared<UNNotificationRequest>(
            UNNotificationRequest{std::move(identifier), std::move(content), std::move(trigger)});
    }

    std::string identifier;
    UNNotificationContent content;
    UNNotificationTriggerPtr trigger;
};
using UNNotificationRequestPtr = std::shared_ptr<const UNNotificationRequest>;

// A delivered notification: its request and when it was delivered. The date is none only
// for notifications the system hands over without one.
struct UNNotification {
    UNNotificationRequestPtr request;
    std::optional<NSDate> date;
};
using UNNotificationPtr = std::shared_ptr<const UNNotification>;

// The action identifiers of the system's own responses: a tap on the notification, and
// its dismissal (for categories that ask to hear of it).
inline const char* const UNNotificationDefaultActionIdentifier = "UNNotificationDefaultActionIdentifier";
inline const char* const UNNotificationDismissActionIdentifier = "UNNotificationDismissActionIdentifier";

// What the user did with a notification. A response from a text-input action carries the
// typed text (UNTextInputNotificationResponse on the phone).
struct UNNotificationResponse {
    UNNotificationPtr notification;
    std::string actionIdentifier;
    // Present only for a text-input action's response.
    std::optional<std::string> userText;
};
using UNNotificationResponsePtr = std::shared_ptr<const UNNotificationResponse>;
