/*
 * Passes the scripts' requests to the current notification centre and turns its settings and
 * notifications into script values. The centre is looked up for each call and no state is kept
 * here. Queries answer through the caller's completion, whereas a permission request has none: a
 * refusal goes out as an event and a grant leads on to remote registration.
 */
#include "services/Push/PshCenter.h"

#include "platform/foundation/Dispatch.h"
#include "platform/uikit/UIApplication.h"
#include "platform/usernotifications/UNUserNotificationCenter.h"
#include "services/Push/PshParser.h"
#include "services/Push/RNEventEmitter.h"

namespace {

std::shared_ptr<UNUserNotificationCenter> currentCenter() {
    return UNUserNotificationCenter::currentNotificationCenter();
}

// Not supported and disabled both count as false.
bool enabled(UNNotificationSetting setting) {
    return setting == UNNotificationSetting::Enabled;
}

}  // namespace

void PshCenter::requestPermissions(UNAuthorizationOptions options) {
    currentCenter()->requestAuthorizationWithOptions(options, [](bool granted, NSErrorPtr error) {
        if (error)
            return;
        if (!granted) {
            RNEventEmitter::sendEvent("remoteNotificationsRegistrationDenied", ScriptValue());
            return;
        }
        // The authorization answer says only granted or not, so the exact status is read back from
        // the settings before registering.
        currentCenter()->getNotificationSettingsWithCompletionHandler([](UNNotificationSettings settings) {
            if (settings.authorizationStatus != UNAuthorizationStatus::Authorized &&
                settings.authorizationStatus != UNAuthorizationStatus::Provisional)
                return;
            // registerForRemoteNotifications belongs to UIApplication and has to run on the main
            // thread, while this completion arrives on the centre's queue.
            dispatch_async(dispatch_get_main_queue(),
                           [] { UIApplication::sharedApplication()->registerForRemoteNotifications(); });
        });
    });
}

void PshCenter::checkPermissions(std::function<void(ScriptValue)> completion) {
    currentCenter()->getNotificationSettingsWithCompletionHandler(
        [completion](UNNotificationSettings settings) {
            // Flattens the settings into booleans. "provisional" comes from the authorization
            // status and not from a setting of its own, so a fully authorized app reports false
            // there.
            completion({
                {"badge", enabled(settings.badgeSetting)},
                {"sound", enabled(settings.soundSetting)},
                {"alert", enabled(settings.alertSetting)},
                {"carPlay", enabled(settings.carPlaySetting)},
                {"notificationCenter", enabled(settings.notificationCenterSetting)},
                {"lockScreen", enabled(settings.lockScreenSetting)},
                {"criticalAlert", enabled(settings.criticalAlertSetting)},
                {"providesAppNotificationSettings", settings.providesAppNotificationSettings},
                {"provisional", settings.authorizationStatus == UNAuthorizationStatus::Provisional},
                {"announcement", enabled(settings.announcementSetting)},
            });
        });
}

void PshCenter::isRegisteredForRemoteNotifications(std::function<void(bool)> completion) {
    currentCenter()->getNotificationSettingsWithCompletionHandler(
        [completion](UNNotificationSettings settings) {
            // One of the three is enough: alerts and sounds off with badges on still gives true.
            // The answer rests on the user's settings; UIApplication is not asked.
            completion(enabled(settings.alertSetting) || enabled(settings.soundSetting) ||
                       enabled(settings.badgeSetting));
        });
}

// The centre replaces its whole set of categories, so the caller must pass those it wants to keep
// as well as new ones.
void PshCenter::setCategories(std::vector<UNNotificationCategory> categories) {
    currentCenter()->setNotificationCategories(std::move(categories));
}

// A request with the identifier of a pending one takes its place instead of adding a second.
void PshCenter::postLocalNotification(const UNNotificationRequestPtr& request) {
    currentCenter()->addNotificationRequest(request);
}

// Reaches only requests still waiting for their trigger; those already shown are left to
// removeDeliveredNotifications.
void PshCenter::cancelLocalNotifications(const std::vector<std::string>& identifiers) {
    currentCenter()->removePendingNotificationRequestsWithIdentifiers(identifiers);
}

void PshCenter::cancelAllLocalNotifications() {
    currentCenter()->removeAllPendingNotificationRequests();
}

void PshCenter::removeDeliveredNotifications(const std::vector<std::string>& identifiers) {
    currentCenter()->removeDeliveredNotificationsWithIdentifiers(identifiers);
}

void PshCenter::removeAllDeliveredNotifications() {
    currentCenter()->removeAllDeliveredNotifications();
}

void PshCenter::getDeliveredNotifications(std::function<void(ScriptValue)> completion) {
    currentCenter()->getDeliveredNotificationsWithCompletionHandler(
        [completion](std::vector<UNNotificationPtr> notifications) {
            // Starts as an explicit array so that the scripts get an empty list when nothing has
            // been delivered.
            ScriptValue payloads = ScriptValue::array();
            for (const auto& notification : notifications)
                payloads.push_back(PshParser::parseNotification(notification));
            completion(payloads);
        });
}
