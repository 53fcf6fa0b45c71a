#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/usernotifications/UNUserNotificationCenterDelegate.h"

// The notification centre's delegate: hands each callback to every native delegate (held
// weakly, each at most once, in no particular order) and answers the system once all of
// them have answered, or after 30 seconds with what they answered by then.
//
// Presentations and responses fan out on the default global queue; each delegate gets a
// completion of its own that counts only its first call, so a delegate that answers twice
// cannot end the wait for the others, and one that lets go of its completion unanswered
// counts as having answered nothing. The system's completion runs once, on the main queue.
class PshCenterMulticast : public NSObject, public UNUserNotificationCenterDelegate {
public:
    static constexpr double kDelegateAnswerTimeout = 30;

    void addDelegate(const std::shared_ptr<UNUserNotificationCenterDelegate>& delegate);
    void removeDelegate(const std::shared_ptr<UNUserNotificationCenterDelegate>& delegate);
    // The delegates alive now.
    std::vector<std::shared_ptr<UNUserNotificationCenterDelegate>> delegates() const;

    bool respondsTo(UNUserNotificationCenterDelegateMethod method) const override { return true; }
    void userNotificationCenterWillPresentNotification(
        const std::shared_ptr<UNUserNotificationCenter>& center, const UNNotificationPtr& notification,
        std::function<void(UNNotificationPresentationOptions options)> completionHandler) override;
    void userNotificationCenterDidReceiveNotificationResponse(
        const std::shared_ptr<UNUserNotificationCenter>& center, const UNNotificationResponsePtr& response,
        std::function<void()> completionHandler) override;
    void userNotificationCenterOpenSettingsForNotification(
        const std::shared_ptr<UNUserNotificationCenter>& center,
        const UNNotificationPtr& notification) override;

private:
    std::vector<std::shared_ptr<UNUserNotificationCenterDelegate>> implementing(
        UNUserNotificationCenterDelegateMethod method) const;

    mutable std::mutex mutex_;
    std::vector<std::weak_ptr<UNUserNotificationCenterDelegate>> delegates_;
};
