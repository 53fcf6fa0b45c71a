#pragma once

#include <string>
#include <vector>

#include "platform/foundation/ScriptValue.h"
#include "platform/uikit/UIApplication.h"
#include "platform/usernotifications/UNNotification.h"
#include "platform/usernotifications/UNNotificationCategory.h"
#include "platform/usernotifications/UNNotificationSettings.h"

// The values the scripts send, turned into the platform's. Missing or mistyped entries
// count as absent: a missing text is none, a missing boolean false.
namespace PshConvert {

// Badge, sound and alert always; carPlay, criticalAlert, providesAppNotificationSettings,
// provisional and announcement when true.
UNAuthorizationOptions authorizationOptions(const ScriptValue& options);
UNNotificationAction action(const ScriptValue& action);
// A list of category maps; anything else: no categories.
std::vector<UNNotificationCategory> categories(const ScriptValue& categories);
// "alert" 4, "badge" 1, "sound" 2.
UNNotificationPresentationOptions presentationOptions(const ScriptValue& options);
// "newData", "failed", else no data.
UIBackgroundFetchResult backgroundFetchResult(const std::string& result);
// The text form of a notification id: an integer's decimal digits.
std::string notificationIdentifier(double notificationId);
// A local notification map with its id: the whole map as user info; "fireDate"
// (milliseconds since 1970, or the notification date form) as a calendar trigger of that
// moment in the device's zone, otherwise no trigger.
UNNotificationRequestPtr localNotificationRequest(const ScriptValue& notification, double notificationId);

}  // namespace PshConvert
