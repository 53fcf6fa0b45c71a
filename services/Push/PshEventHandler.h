#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/usernotifications/UNNotification.h"
#include "services/Push/PushDockStore.h"

// Turns the platform's notification callbacks into script events, keeping their
// completions in the store under the key the scripts get in the payload.
class PshEventHandler {
public:
    // How long the scripts have to finish a background notification before it is answered
    // with failed.
    static constexpr double kBackgroundAnswerTimeout = 25;

    explicit PshEventHandler(std::shared_ptr<PushDockStore> store) : store_(std::move(store)) {}
    virtual ~PshEventHandler() = default;

    void didRegisterForRemoteNotificationsWithDeviceToken(const NSData& deviceToken);
    // A token that already is text is sent as it is.
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& deviceToken);
    void didFailToRegisterForRemoteNotificationsWithError(const NSErrorPtr& error);
    void didReceiveForegroundNotification(const UNNotificationPtr& notification,
                                          PushDockStore::PresentationCompletion completion);
    void didReceiveNotificationResponse(const UNNotificationResponsePtr& response,
                                        PushDockStore::ActionCompletion completion);
    // Returns at once; the system's completion runs exactly once on the main queue: with the
    // scripts' answer, or with failed after the time-out.
    void didReceiveBackgroundNotification(const ScriptValue& userInfo,
                                          PushDockStore::BackgroundCompletion completion);

protected:
    const std::shared_ptr<PushDockStore>& store() const { return store_; }

private:
    std::shared_ptr<PushDockStore> store_;
};
