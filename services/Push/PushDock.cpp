/*
 * Wires the push parts together and routes the class-level calls to the one instance. Registration
 * results and background notifications go straight to the event handler, which exists from
 * construction, whereas native delegates need the multicast that startMonitorNotifications
 * creates. The mutex guards the pointers that monitoring replaces; they are copied out under it
 * and used after it is released.
 */
#include "services/Push/PushDock.h"

#include "platform/usernotifications/UNUserNotificationCenter.h"

PushDock& PushDock::sharedInstance() {
    // Never deleted, so calls arriving during process exit still find it. The static's
    // initialization is thread-safe.
    static auto* dock = new PushDock;
    return *dock;
}

// store_ is declared before the handler and therefore initialized first; swapping the members
// would hand the handler an empty pointer.
PushDock::PushDock()
    : store_(PushDockStore::sharedInstance()),
      notificationEventHandler_(std::make_shared<PshEventHandler>(store_)) {}

std::shared_ptr<PshCenterMulticast> PushDock::multicast() const {
    std::lock_guard lock(mutex_);
    return notificationCenterMulticast_;
}

std::shared_ptr<RNPushKit> PushDock::pushKit() const {
    std::lock_guard lock(mutex_);
    return pushKit_;
}

void PushDock::startMonitorNotifications() {
    auto& dock = sharedInstance();
    auto listener = std::make_shared<PshCenterListener>(dock.notificationEventHandler_);
    auto multicast = std::make_shared<PshCenterMulticast>();
    {
        std::lock_guard lock(dock.mutex_);
        // The multicast holds its delegates weakly, so this member is what keeps the listener
        // alive after the function returns.
        dock.notificationCenterListener_ = listener;
        dock.notificationCenterMulticast_ = multicast;
    }
    UNUserNotificationCenter::currentNotificationCenter()->setDelegate(
        std::static_pointer_cast<UNUserNotificationCenterDelegate>(multicast));
    multicast->addDelegate(listener);
}

void PushDock::addNativeDelegate(const std::shared_ptr<UNUserNotificationCenterDelegate>& delegate) {
    // The local copy keeps the multicast alive for the call even if monitoring is restarted
    // meanwhile.
    if (auto multicast = sharedInstance().multicast())
        multicast->addDelegate(delegate);
}

void PushDock::removeNativeDelegate(const std::shared_ptr<UNUserNotificationCenterDelegate>& delegate) {
    if (auto multicast = sharedInstance().multicast())
        multicast->removeDelegate(delegate);
}

void PushDock::didReceiveBackgroundNotification(const ScriptValue& userInfo,
                                                PushDockStore::BackgroundCompletion completion) {
    sharedInstance().notificationEventHandler_->didReceiveBackgroundNotification(userInfo,
                                                                                 std::move(completion));
}

void PushDock::didRegisterForRemoteNotificationsWithDeviceToken(const NSData& deviceToken) {
    sharedInstance().notificationEventHandler_->didRegisterForRemoteNotificationsWithDeviceToken(deviceToken);
}

void PushDock::didRegisterForRemoteNotificationsWithDeviceToken(const std::string& deviceToken) {
    sharedInstance().notificationEventHandler_->didRegisterForRemoteNotificationsWithDeviceToken(deviceToken);
}

void PushDock::didFailToRegisterForRemoteNotificationsWithError(const NSErrorPtr& error) {
    sharedInstance().notificationEventHandler_->didFailToRegisterForRemoteNotificationsWithError(error);
}

void PushDock::startMonitorPushKitNotifications() {
    auto& dock = sharedInstance();
    auto handler = std::make_shared<RNPushKitEventHandler>(dock.store_);
    auto pushKit = RNPushKit::create(handler);
    // Declared outside the locked block so that the earlier registration is let go after the mutex
    // is released, and its destructor can't run under the lock.
    std::shared_ptr<RNPushKit> earlier;
    {
        std::lock_guard lock(dock.mutex_);
        dock.pushKitEventHandler_ = std::move(handler);
        earlier = std::exchange(dock.pushKit_, std::move(pushKit));
    }
}
