#pragma once

#include <optional>
#include <string>

#include "platform/runtime/RCTBridgeModule.h"
#include "services/Push/PshCenter.h"

// The push library's script module, "RNBridgeModule": permission, registration, local
// notifications, categories, badges, delivered notifications, and the finish methods that
// answer the notifications the library holds for the scripts under their keys. Runs on the
// main queue; no method rejects.
class RNBridgeModule : public RCTBridgeModule {
public:
    static constexpr const char* kName = "RNBridgeModule";
    // Registers the module and its event emitter.
    static void registerModule();

    void exportMethods(RCTMethodExporter& exporter) override;
    dispatch_queue_t methodQueue() override { return dispatch_get_main_queue(); }
    // A launch from a remote notification makes its payload the initial notification.
    void initialize() override;

    void requestPermissions(ScriptValue options);
    void setCategories(ScriptValue categories);
    void getInitialNotification(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void finishHandlingAction(ScriptValue completionKey);
    void finishPresentingNotification(ScriptValue completionKey, ScriptValue presentingOptions);
    void finishHandlingBackgroundAction(ScriptValue completionKey, ScriptValue backgroundFetchResult);
    void abandonPermissions();
    void registerPushKit();
    void getBadgeCount(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void setBadgeCount(double count);
    void postLocalNotification(ScriptValue notification, double notificationId);
    void cancelLocalNotification(double notificationId);
    void cancelAllLocalNotifications();
    void isRegisteredForRemoteNotifications(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void checkPermissions(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void removeAllDeliveredNotifications();
    void removeDeliveredNotifications(ScriptValue identifiers);
    void getDeliveredNotifications(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);

private:
    PshCenter notificationCenter_;
};
