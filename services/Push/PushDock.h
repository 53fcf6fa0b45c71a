#pragma once

#include <memory>
#include <mutex>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/usernotifications/UNUserNotificationCenterDelegate.h"
#include "services/Push/PshCenterListener.h"
#include "services/Push/PshCenterMulticast.h"
#include "services/Push/PshEventHandler.h"
#include "services/Push/PushDockStore.h"
#include "services/Push/RNPushKit.h"

// The push library's entry: the notification centre's delegate (a multicast of native
// delegates with the library's own listener among them), the remote-registration results
// and the VoIP registration. One instance for the process; the class-level calls are what
// the application delegate and the script module use.
class PushDock {
public:
    static PushDock& sharedInstance();

    // Makes a new listener and multicast and sets the multicast as the centre's delegate.
    // Native delegates added before are not carried over.
    static void startMonitorNotifications();
    // Held weakly; ignored before monitoring starts.
    static void addNativeDelegate(const std::shared_ptr<UNUserNotificationCenterDelegate>& delegate);
    static void removeNativeDelegate(const std::shared_ptr<UNUserNotificationCenterDelegate>& delegate);
    static void didReceiveBackgroundNotification(const ScriptValue& userInfo,
                                                 PushDockStore::BackgroundCompletion completion);
    static void didRegisterForRemoteNotificationsWithDeviceToken(const NSData& deviceToken);
    static void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& deviceToken);
    static void didFailToRegisterForRemoteNotificationsWithError(const NSErrorPtr& error);
    // Registers anew for VoIP pushes, replacing (and releasing) an earlier registration.
    static void startMonitorPushKitNotifications();

    const std::shared_ptr<PushDockStore>& store() const { return store_; }
    std::shared_ptr<PshCenterMulticast> multicast() const;
    std::shared_ptr<RNPushKit> pushKit() const;

private:
    PushDock();

    std::shared_ptr<PushDockStore> store_;
    std::shared_ptr<PshEventHandler> notificationEventHandler_;
    mutable std::mutex mutex_;
    std::shared_ptr<PshCenterListener> notificationCenterListener_;
    std::shared_ptr<PshCenterMulticast> notificationCenterMulticast_;
    std::shared_ptr<RNPushKitEventHandler> pushKitEventHandler_;
    std::shared_ptr<RNPushKit> pushKit_;
};
