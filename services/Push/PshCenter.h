#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/ScriptValue.h"
#include "platform/usernotifications/UNNotification.h"
#include "platform/usernotifications/UNNotificationCategory.h"
#include "platform/usernotifications/UNNotificationSettings.h"

// The script methods' way to the current notification centre. Answers arrive on the
// centre's queue.
class PshCenter {
public:
    // Asks for authorization; denied sends "remoteNotificationsRegistrationDenied", granted
    // with an authorized or provisional status registers for remote notifications (on the
    // main queue). A failed request sends nothing.
    void requestPermissions(UNAuthorizationOptions options);
    void checkPermissions(std::function<void(ScriptValue permissions)> completion);
    // The alert, sound or badge setting is enabled.
    void isRegisteredForRemoteNotifications(std::function<void(bool)> completion);
    void setCategories(std::vector<UNNotificationCategory> categories);
    void postLocalNotification(const UNNotificationRequestPtr& request);
    void cancelLocalNotifications(const std::vector<std::string>& identifiers);
    void cancelAllLocalNotifications();
    void removeDeliveredNotifications(const std::vector<std::string>& identifiers);
    void removeAllDeliveredNotifications();
    // Every delivered notification's payload, in the centre's order.
    void getDeliveredNotifications(std::function<void(ScriptValue payloads)> completion);
};
