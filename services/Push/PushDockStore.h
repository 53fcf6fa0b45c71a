#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/ScriptValue.h"
#include "platform/uikit/UIApplication.h"
#include "platform/usernotifications/UNNotificationSettings.h"

// The completions of notifications that the scripts must finish, under a text key, and the
// remote notification that launched the app. One instance for the process.
//
// The tables are written from the callback queues and read from the main queue, all
// under one lock. Completing takes the entry out under the lock and calls it on the main
// queue, so a key finished twice (or by the scripts and a time-out together) runs its
// completion once. Setting a completion under a key that is still waiting settles the
// waiting one first (on the main queue: an action completion is called, a presentation
// shows nothing, a background fetch found no data), so no completion is left unanswered.
class PushDockStore {
public:
    using ActionCompletion = std::function<void()>;
    using PresentationCompletion = std::function<void(UNNotificationPresentationOptions)>;
    using BackgroundCompletion = std::function<void(UIBackgroundFetchResult)>;

    static std::shared_ptr<PushDockStore> sharedInstance();

    void setActionCompletionHandler(ActionCompletion completion, const std::string& key);
    void setPresentationCompletionHandler(PresentationCompletion completion, const std::string& key);
    void setBackgroundActionCompletionHandler(BackgroundCompletion completion, const std::string& key);
    // The waiting completion (empty when none); nothing is removed.
    ActionCompletion getActionCompletionHandler(const std::string& key) const;
    PresentationCompletion getPresentationCompletionHandler(const std::string& key) const;

    // An unknown or already finished key does nothing.
    void completeAction(const std::string& key);
    void completePresentation(const std::string& key, UNNotificationPresentationOptions options);
    void completeBackgroundAction(const std::string& key, UIBackgroundFetchResult result);

    // Null when there is none.
    ScriptValue initialNotification() const;
    void setInitialNotification(ScriptValue notification);

private:
    template <class Completion>
    void set(std::map<std::string, Completion>& table, Completion completion, const std::string& key,
             std::function<void(Completion&)> settle);
    template <class Completion>
    Completion take(std::map<std::string, Completion>& table, const std::string& key);

    mutable std::mutex mutex_;
    std::map<std::string, ActionCompletion> actionCompletions_;
    std::map<std::string, PresentationCompletion> presentationCompletions_;
    std::map<std::string, BackgroundCompletion> backgroundCompletions_;
    ScriptValue initialNotification_;
};
