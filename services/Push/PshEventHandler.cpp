/*
 * Forwards registration results and notifications to the scripts as events, and parks each system
 * completion in the shared store until the scripts answer by key. A completion is stored before
 * its event is sent, because the answer may arrive as soon as the event is out. Background
 * notifications also get a deadline, which a worker thread waits for.
 */
#include "services/Push/PshEventHandler.h"

#include <atomic>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSUUID.h"
#include "services/Push/PshParser.h"
#include "services/Push/PshUtils.h"
#include "services/Push/RNEventEmitter.h"

void PshEventHandler::didRegisterForRemoteNotificationsWithDeviceToken(const NSData& deviceToken) {
    didRegisterForRemoteNotificationsWithDeviceToken(PshUtils::deviceTokenToString(deviceToken));
}

void PshEventHandler::didRegisterForRemoteNotificationsWithDeviceToken(const std::string& deviceToken) {
    RNEventEmitter::sendEvent("remoteNotificationsRegistered", {{"deviceToken", deviceToken}});
}

void PshEventHandler::didFailToRegisterForRemoteNotificationsWithError(const NSErrorPtr& error) {
    RNEventEmitter::sendEvent("remoteNotificationsRegistrationFailed",
                              {{"code", error->code()},
                               {"domain", error->domain()},
                               {"localizedDescription", error->localizedDescription()}});
}

// The request identifier is the key. A second notification with the same identifier displaces a
// completion still waiting, which the store then settles with no presentation.
void PshEventHandler::didReceiveForegroundNotification(const UNNotificationPtr& notification,
                                                       PushDockStore::PresentationCompletion completion) {
    store_->setPresentationCompletionHandler(std::move(completion), notification->request->identifier);
    RNEventEmitter::sendEvent("notificationReceived", PshParser::parseNotification(notification));
}

void PshEventHandler::didReceiveNotificationResponse(const UNNotificationResponsePtr& response,
                                                     PushDockStore::ActionCompletion completion) {
    store_->setActionCompletionHandler(std::move(completion), response->notification->request->identifier);
    RNEventEmitter::sendEvent("notificationOpened", PshParser::parseNotificationResponse(response));
}

void PshEventHandler::didReceiveBackgroundNotification(const ScriptValue& userInfo,
                                                       PushDockStore::BackgroundCompletion completion) {
    // The bound runs from the arrival, not from when a worker thread picks the work up.
    auto deadline =
        dispatch_time(DISPATCH_TIME_NOW, static_cast<int64_t>(kBackgroundAnswerTimeout * NSEC_PER_SEC));
    // Shared by the waiting worker and the stored callback, so a late answer still finds it alive
    // after the worker has gone.
    struct Answer {
        std::atomic<bool> answered{false};
        dispatch_semaphore_t finished = dispatch_semaphore_create(0);
    };
    auto answer = std::make_shared<Answer>();
    // The wait below blocks its thread, so it must not run on the caller's. The store is captured
    // by shared pointer and needs no living handler.
    dispatch_async(
        dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT),
        [store = store_, userInfo, completion, answer, deadline] {
            // The payload comes without a request identifier, so a fresh key is made for it.
            auto key = NSUUID().UUIDString();
            // The store calls this on the main queue; whichever of it and the time-out comes
            // first answers the system.
            store->setBackgroundActionCompletionHandler(
                [completion, answer](UIBackgroundFetchResult result) {
                    // The exchange lets exactly one side see false. An answer after the time-out
                    // sees true and merely signals.
                    if (!answer->answered.exchange(true))
                        completion(result);
                    dispatch_semaphore_signal(answer->finished);
                },
                key);
            RNEventEmitter::sendEvent("notificationReceivedBackground",
                                      PshParser::parseNotificationUserInfo(userInfo, key));
            // Non-zero means the deadline passed. The flag is still checked, since an answer can
            // slip in between the end of the wait and this test.
            if (dispatch_semaphore_wait(answer->finished, deadline) != 0 && !answer->answered.exchange(true))
                dispatch_async(dispatch_get_main_queue(),
                               [completion] { completion(UIBackgroundFetchResult::Failed); });
        });
}
