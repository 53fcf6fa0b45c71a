#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/CompletionLedger.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/usernotifications/UNNotification.h"
#include "platform/usernotifications/UNNotificationCategory.h"
#include "platform/usernotifications/UNNotificationSettings.h"
#include "platform/usernotifications/UNUserNotificationCenterDelegate.h"

// How the user stand-in answers the authorization prompt.
enum class UNAuthorizationPromptAnswer { Allow, DontAllow, Wait };

// The app's notification centre: authorization, categories, pending and delivered
// notifications, and the delegate that hears of presentations and responses.
//
// The app's calls may come from any thread; their completions run on a global queue, as
// the phone answers on a queue of its own choosing. The delegate is held weakly and is
// called on the thread that delivers (the main thread for the system's own deliveries).
//
// The system's side (the user and the device) is what a test or a headless run acts
// through: it answers the authorization prompt, delivers notifications, taps them, types
// an answer, opens the settings, and reads the ledger of the completions the delegate
// was handed to see that each ran exactly once.
class UNUserNotificationCenter : public NSObject {
public:
    static std::shared_ptr<UNUserNotificationCenter> currentNotificationCenter();

    std::shared_ptr<UNUserNotificationCenterDelegate> delegate() const;
    void setDelegate(std::weak_ptr<UNUserNotificationCenterDelegate> delegate);

    void requestAuthorizationWithOptions(
        UNAuthorizationOptions options,
        std::function<void(bool granted, NSErrorPtr error)> completionHandler);
    void getNotificationSettingsWithCompletionHandler(
        std::function<void(UNNotificationSettings)> completionHandler);

    // Replaces the whole set.
    void setNotificationCategories(std::vector<UNNotificationCategory> categories);
    void getNotificationCategoriesWithCompletionHandler(
        std::function<void(std::vector<UNNotificationCategory>)> completionHandler);

    // A request with the identifier of a pending one replaces it. Without a trigger the
    // notification is delivered on the next main-queue turn.
    void addNotificationRequest(const UNNotificationRequestPtr& request,
                                std::function<void(NSErrorPtr error)> completionHandler = {});
    void getPendingNotificationRequestsWithCompletionHandler(
        std::function<void(std::vector<UNNotificationRequestPtr>)> completionHandler);
    void removePendingNotificationRequestsWithIdentifiers(const std::vector<std::string>& identifiers);
    void removeAllPendingNotificationRequests();

    // Oldest first.
    void getDeliveredNotificationsWithCompletionHandler(
        std::function<void(std::vector<UNNotificationPtr>)> completionHandler);
    void removeDeliveredNotificationsWithIdentifiers(const std::vector<std::string>& identifiers);
    void removeAllDeliveredNotifications();

    // ---- The system's side ----

    // How the user answers the next prompts (Allow unless set). Wait holds the prompt until
    // answerAuthorizationPrompt.
    void setAuthorizationPromptAnswer(UNAuthorizationPromptAnswer answer);
    // The user answers the prompt that is showing; NO when none is.
    bool answerAuthorizationPrompt(bool allow);
    bool isAuthorizationPromptShowing() const;
    // Requests fail with this error (none: they do not fail).
    void setAuthorizationError(NSErrorPtr error);
    // The options of the last request, whatever its outcome.
    std::optional<UNAuthorizationOptions> lastRequestedAuthorizationOptions() const;
    UNNotificationSettings notificationSettings() const;

    // In the foreground a notification goes to the delegate's will-present; otherwise (and
    // when the delegate shows it) it joins the delivered notifications. YES unless set.
    void setApplicationInForeground(bool foreground);

    // Delivers a notification now, on the calling thread.
    void deliverNotification(const UNNotificationPtr& notification);
    // The device entered a region: location-triggered requests for it are delivered.
    void deviceDidEnterRegion(const std::string& regionIdentifier);
    // The user acts on a notification (a tap: the default action identifier).
    void respondToNotification(const UNNotificationResponsePtr& response);
    // The user opens the app's notification settings from the system.
    void openSettingsForNotification(const UNNotificationPtr& notification);

    // What the app answered to each presentation, by request identifier, in order.
    std::vector<UNNotificationPresentationOptions> presentationAnswers(const std::string& identifier) const;
    // How many response completions the app has called, by request identifier.
    int responseAnswers(const std::string& identifier) const;
    std::vector<UNNotificationCategory> notificationCategories() const;
    std::vector<UNNotificationRequestPtr> pendingNotificationRequests() const;
    std::vector<UNNotificationPtr> deliveredNotifications() const;
    // The completions handed to the delegate.
    const CompletionLedger& completionLedger() const { return ledger_; }

private:
    friend struct CreateAccess;
    UNUserNotificationCenter() = default;
    void schedule(const UNNotificationRequestPtr& request, uint64_t generation);
    void fire(const std::string& identifier, uint64_t generation);
    void decide(UNAuthorizationOptions options, bool allow);
    void presented(const UNNotificationPtr& notification, UNNotificationPresentationOptions options);

    struct Pending {
        UNNotificationRequestPtr request;
        uint64_t generation = 0;
    };
    struct Prompt {
        UNAuthorizationOptions options;
        std::function<void(bool, NSErrorPtr)> completion;
    };

    mutable std::mutex mutex_;
    std::weak_ptr<UNUserNotificationCenterDelegate> delegate_;
    UNNotificationSettings settings_;
    UNAuthorizationPromptAnswer promptAnswer_ = UNAuthorizationPromptAnswer::Allow;
    NSErrorPtr authorizationError_;
    std::optional<UNAuthorizationOptions> lastRequested_;
    std::optional<Prompt> prompt_;
    bool foreground_ = true;
    std::vector<UNNotificationCategory> categories_;
    // Request identifiers in the order they were added.
    std::vector<std::string> pendingOrder_;
    std::map<std::string, Pending> pending_;
    uint64_t nextGeneration_ = 1;
    std::vector<UNNotificationPtr> delivered_;
    std::map<std::string, std::vector<UNNotificationPresentationOptions>> presentationAnswers_;
    std::map<std::string, int> responseAnswers_;
    CompletionLedger ledger_;
};
