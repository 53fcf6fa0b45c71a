#pragma once

#include <optional>
#include <string>

#include "platform/foundation/NSDate.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/usernotifications/UNNotification.h"

// The maps the scripts receive for notifications, and the notification date form
// ("2024-03-01T09:30:00.000+01:00").
class PshParser {
public:
    // "identifier", "date" (left out without a date), "title", "body", "category", "thread"
    // (null when absent), then every user-info entry at the top level, replacing those.
    static ScriptValue parseNotification(const UNNotificationPtr& notification);
    // {"notification", "identifier", "action"}.
    static ScriptValue parseNotificationResponse(const UNNotificationResponsePtr& response);
    // {"identifier"} plus "text" for a text-input action that carries text.
    static ScriptValue parseNotificationResponseAction(const UNNotificationResponsePtr& response);
    // {"identifier": key} and every payload entry at the top level (a payload "identifier"
    // replaces the key).
    static ScriptValue parseNotificationUserInfo(const ScriptValue& userInfo, const std::string& identifier);

    // The date in the device's time zone. Digits and the Gregorian calendar whatever the
    // locale: the scripts parse this text, so it must never follow the user's formats.
    static std::string formatDate(const NSDate& date);
    // The date form back to a date; none for any other text.
    static std::optional<NSDate> parseDate(const std::string& text);
};
