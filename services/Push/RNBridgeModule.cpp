/*
 * Exposes the push features to the scripts and turns their loosely typed arguments into native
 * calls. Permissions, categories, local and delivered notifications go through the module's own
 * PshCenter, with PshConvert shaping the arguments. The finish methods go to the completion store
 * reached through PushDock, where the key a script sends back selects the completion to run.
 * initialize() puts a launch notification into that same store and getInitialNotification() takes
 * it out again. Questions are answered through the resolve block, some of them from a callback of
 * the centre.
 */
#include "services/Push/RNBridgeModule.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTInstance.h"
#include "platform/uikit/UIApplication.h"
#include "services/Push/PshConvert.h"
#include "services/Push/PushDock.h"
#include "services/Push/RNEventEmitter.h"

namespace {

// Scripts can pass a value of another type, so the type is tested before the read: the number 5 or
// null gives an empty string, not "5".
std::string keyText(const ScriptValue& key) {
    return key.is_string() ? key.get<std::string>() : std::string();
}

}  // namespace

// One call sets up both halves: the scripts call methods on this module and receive the events
// from the emitter.
void RNBridgeModule::registerModule() {
    RCTRegisterModule<RNBridgeModule>(kName);
    RNEventEmitter::registerModule();
}

// The strings are the names the scripts call, so a C++ method can be renamed freely while its
// string must stay.
void RNBridgeModule::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("requestPermissions", &RNBridgeModule::requestPermissions);
    exporter.method("setCategories", &RNBridgeModule::setCategories);
    exporter.method("getInitialNotification", &RNBridgeModule::getInitialNotification);
    exporter.method("finishHandlingAction", &RNBridgeModule::finishHandlingAction);
    exporter.method("finishPresentingNotification", &RNBridgeModule::finishPresentingNotification);
    exporter.method("finishHandlingBackgroundAction", &RNBridgeModule::finishHandlingBackgroundAction);
    exporter.method("abandonPermissions", &RNBridgeModule::abandonPermissions);
    exporter.method("registerPushKit", &RNBridgeModule::registerPushKit);
    exporter.method("getBadgeCount", &RNBridgeModule::getBadgeCount);
    exporter.method("setBadgeCount", &RNBridgeModule::setBadgeCount);
    exporter.method("postLocalNotification", &RNBridgeModule::postLocalNotification);
    exporter.method("cancelLocalNotification", &RNBridgeModule::cancelLocalNotification);
    exporter.method("cancelAllLocalNotifications", &RNBridgeModule::cancelAllLocalNotifications);
    exporter.method("isRegisteredForRemoteNotifications",
                    &RNBridgeModule::isRegisteredForRemoteNotifications);
    exporter.method("checkPermissions", &RNBridgeModule::checkPermissions);
    exporter.method("removeAllDeliveredNotifications", &RNBridgeModule::removeAllDeliveredNotifications);
    exporter.method("removeDeliveredNotifications", &RNBridgeModule::removeDeliveredNotifications);
    exporter.method("getDeliveredNotifications", &RNBridgeModule::getDeliveredNotifications);
}

// The launch options are reached through the instance and its host. If either is null, nothing is
// stored.
void RNBridgeModule::initialize() {
    auto target = instance();
    auto host = target ? target->host() : nullptr;
    if (!host)
        return;
    // The lookup gives a pointer that is null when the app was not launched by a push; a payload
    // that is not an object is ignored too.
    if (const auto* remote =
            script::valueForKey(host->launchOptions(), "UIApplicationLaunchOptionsRemoteNotificationKey"))
        if (remote->is_object())
            PushDock::sharedInstance().store()->setInitialNotification(*remote);
}

void RNBridgeModule::requestPermissions(ScriptValue options) {
    notificationCenter_.requestPermissions(PshConvert::authorizationOptions(options));
}

void RNBridgeModule::setCategories(ScriptValue categories) {
    notificationCenter_.setCategories(PshConvert::categories(categories));
}

// Hands the launch notification over once: it is copied out, then cleared, so a second call
// resolves with null unless a new one was set. Read and clear are two store calls, but script
// calls run on the main queue and cannot interleave here.
void RNBridgeModule::getInitialNotification(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock) {
    auto store = PushDock::sharedInstance().store();
    auto notification = store->initialNotification();
    store->setInitialNotification(ScriptValue());
    resolve(notification);
}

// VoIP pushes wait in the same action table as notification actions, so this method finishes both
// kinds.
void RNBridgeModule::finishHandlingAction(ScriptValue completionKey) {
    PushDock::sharedInstance().store()->completeAction(keyText(completionKey));
}

void RNBridgeModule::finishPresentingNotification(ScriptValue completionKey, ScriptValue presentingOptions) {
    PushDock::sharedInstance().store()->completePresentation(
        keyText(completionKey), PshConvert::presentationOptions(presentingOptions));
}

// The fetch result also arrives as text, hence keyText() on both arguments; a result that is not a
// string reaches the converter as an empty one.
void RNBridgeModule::finishHandlingBackgroundAction(ScriptValue completionKey,
                                                    ScriptValue backgroundFetchResult) {
    PushDock::sharedInstance().store()->completeBackgroundAction(
        keyText(completionKey), PshConvert::backgroundFetchResult(keyText(backgroundFetchResult)));
}

// Ends remote registration; the permission the user granted is not withdrawn by this.
void RNBridgeModule::abandonPermissions() {
    UIApplication::sharedApplication()->unregisterForRemoteNotifications();
}

void RNBridgeModule::registerPushKit() {
    PushDock::startMonitorPushKitNotifications();
}

void RNBridgeModule::getBadgeCount(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock) {
    resolve(UIApplication::sharedApplication()->applicationIconBadgeNumber());
}

// NaN and the infinities become 0, and fractions are cut toward zero before the clamp: 3.9 gives
// 3, -2.7 gives -2 and 1e12 gives 2147483647.
void RNBridgeModule::setBadgeCount(double count) {
    // A 32-bit signed count, as the scripts' number converts to one.
    double clamped = std::isfinite(count) ? std::clamp(std::trunc(count), -2147483648.0, 2147483647.0) : 0;
    // The clamp has to come first, because casting a double outside the range of long is
    // undefined.
    auto badge = static_cast<long>(clamped);
    // The block runs after this method has returned, so a getBadgeCount() call handled before it
    // still sees the old number.
    dispatch_async(dispatch_get_main_queue(),
                   [badge] { UIApplication::sharedApplication()->setApplicationIconBadgeNumber(badge); });
}

// The number is the scripts' handle for cancelling later: cancelLocalNotification() derives its
// identifier from it, so both conversions must agree on the result.
void RNBridgeModule::postLocalNotification(ScriptValue notification, double notificationId) {
    notificationCenter_.postLocalNotification(
        PshConvert::localNotificationRequest(notification, notificationId));
}

void RNBridgeModule::cancelLocalNotification(double notificationId) {
    notificationCenter_.cancelLocalNotifications({PshConvert::notificationIdentifier(notificationId)});
}

void RNBridgeModule::cancelAllLocalNotifications() {
    notificationCenter_.cancelAllLocalNotifications();
}

// The callback may run after this method has returned, so it holds its own copy of resolve.
void RNBridgeModule::isRegisteredForRemoteNotifications(RCTPromiseResolveBlock resolve,
                                                        RCTPromiseRejectBlock) {
    notificationCenter_.isRegisteredForRemoteNotifications(
        [resolve](bool registered) { resolve(registered); });
}

void RNBridgeModule::checkPermissions(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock) {
    notificationCenter_.checkPermissions([resolve](ScriptValue permissions) { resolve(permissions); });
}

void RNBridgeModule::removeAllDeliveredNotifications() {
    notificationCenter_.removeAllDeliveredNotifications();
}

// Entries that are not strings are skipped: ["a", 7, "b"] removes "a" and "b". An argument that is
// not an array gives an empty list, which is still passed on.
void RNBridgeModule::removeDeliveredNotifications(ScriptValue identifiers) {
    std::vector<std::string> list;
    if (identifiers.is_array())
        for (const auto& identifier : identifiers)
            if (identifier.is_string())
                list.push_back(identifier.get<std::string>());
    notificationCenter_.removeDeliveredNotifications(list);
}

// The payload list is wrapped as the single element of an outer array: payloads p and q arrive as
// [[p, q]], so the scripts must unpack one level.
void RNBridgeModule::getDeliveredNotifications(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock) {
    notificationCenter_.getDeliveredNotifications(
        [resolve](ScriptValue payloads) { resolve(ScriptValue::array({payloads})); });
}
