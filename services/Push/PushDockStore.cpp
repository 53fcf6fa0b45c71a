/*
 * Holds the system's completions by key, in one table per kind, until the scripts answer. Setting
 * files a completion, and completing takes it out and queues it on the main queue, so each stored
 * one runs at most once. One mutex guards the tables and the initial notification, and completions
 * are run outside it, so they may call back into the store.
 */
#include "services/Push/PushDockStore.h"

#include "platform/foundation/Dispatch.h"

std::shared_ptr<PushDockStore> PushDockStore::sharedInstance() {
    // The heap-allocated pointer is never deleted, so its reference keeps the store alive until
    // the process ends.
    static auto* store = new std::shared_ptr<PushDockStore>(std::make_shared<PushDockStore>());
    return *store;
}

// A completion already waiting under the key is not dropped but settled with the neutral answer
// the caller passes in, since the system still expects a reply to it.
template <class Completion>
void PushDockStore::set(std::map<std::string, Completion>& table, Completion completion,
                        const std::string& key, std::function<void(Completion&)> settle) {
    Completion replaced;
    {
        std::lock_guard lock(mutex_);
        // A new key creates an empty slot, which leaves replaced empty and nothing to settle.
        auto& slot = table[key];
        replaced = std::move(slot);
        slot = std::move(completion);
    }
    if (replaced)
        dispatch_async(dispatch_get_main_queue(), [replaced, settle]() mutable { settle(replaced); });
}

// Finding and erasing happen under one lock, so of two threads completing the same key one gets
// the completion and the other an empty function.
template <class Completion>
Completion PushDockStore::take(std::map<std::string, Completion>& table, const std::string& key) {
    std::lock_guard lock(mutex_);
    auto found = table.find(key);
    if (found == table.end())
        return {};
    auto completion = std::move(found->second);
    table.erase(found);
    return completion;
}

void PushDockStore::setActionCompletionHandler(ActionCompletion completion, const std::string& key) {
    set<ActionCompletion>(actionCompletions_, std::move(completion), key, [](ActionCompletion& c) { c(); });
}

void PushDockStore::setPresentationCompletionHandler(PresentationCompletion completion,
                                                     const std::string& key) {
    // A displaced presentation is answered with no options, so that notification is not shown.
    set<PresentationCompletion>(presentationCompletions_, std::move(completion), key,
                                [](PresentationCompletion& c) { c(UNNotificationPresentationOptionNone); });
}

void PushDockStore::setBackgroundActionCompletionHandler(BackgroundCompletion completion,
                                                         const std::string& key) {
    // A displaced background completion reports no data rather than a failure.
    set<BackgroundCompletion>(backgroundCompletions_, std::move(completion), key,
                              [](BackgroundCompletion& c) { c(UIBackgroundFetchResult::NoData); });
}

// Gives a copy and leaves the entry in place, so a later completeAction can still run the same
// completion. An unknown key gives an empty function.
PushDockStore::ActionCompletion PushDockStore::getActionCompletionHandler(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto found = actionCompletions_.find(key);
    return found == actionCompletions_.end() ? ActionCompletion{} : found->second;
}

PushDockStore::PresentationCompletion PushDockStore::getPresentationCompletionHandler(
    const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto found = presentationCompletions_.find(key);
    return found == presentationCompletions_.end() ? PresentationCompletion{} : found->second;
}

// An unknown or already completed key does nothing, so a repeated answer is harmless.
void PushDockStore::completeAction(const std::string& key) {
    if (auto completion = take(actionCompletions_, key))
        dispatch_async(dispatch_get_main_queue(), std::move(completion));
}

void PushDockStore::completePresentation(const std::string& key, UNNotificationPresentationOptions options) {
    if (auto completion = take(presentationCompletions_, key))
        dispatch_async(dispatch_get_main_queue(), [completion, options] { completion(options); });
}

// The result goes to the stored callback, which for background notifications still decides whether
// the answer came before the time-out.
void PushDockStore::completeBackgroundAction(const std::string& key, UIBackgroundFetchResult result) {
    if (auto completion = take(backgroundCompletions_, key))
        dispatch_async(dispatch_get_main_queue(), [completion, result] { completion(result); });
}

// The copy is made while the lock is held, so a concurrent set can't change it halfway.
ScriptValue PushDockStore::initialNotification() const {
    std::lock_guard lock(mutex_);
    return initialNotification_;
}

void PushDockStore::setInitialNotification(ScriptValue notification) {
    std::lock_guard lock(mutex_);
    initialNotification_ = std::move(notification);
}
