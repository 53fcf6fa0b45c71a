/*
 * Acts as a single notification centre delegate in front of several and merges their answers into
 * one completion call. Each callback starts from a snapshot of the live delegates that implement
 * it. For presentations and responses, fanOut asks them on a background queue, waits until a
 * common deadline and completes on the main queue. Delegates are held weakly in a list guarded by
 * mutex_, which is released before their callbacks run.
 */
#include "services/Push/PshCenterMulticast.h"

#include <algorithm>
#include <atomic>

#include "platform/foundation/Dispatch.h"
#include "services/Push/RNEventEmitter.h"

namespace {

// One delegate's part in a fan-out: the first answer counts, later ones are ignored; an
// answer never given (the completion released uncalled) leaves the group as an answer of
// nothing.
class FanOutAnswer {
public:
    // Entering here makes the wait in fanOut count this delegate before it is even asked; the one
    // leave in answer() balances it.
    FanOutAnswer(dispatch_group_t group, std::shared_ptr<std::atomic<unsigned>> options)
        : group_(std::move(group)), options_(std::move(options)) {
        dispatch_group_enter(group_);
    }
    ~FanOutAnswer() { answer(0); }
    FanOutAnswer(const FanOutAnswer&) = delete;
    FanOutAnswer& operator=(const FanOutAnswer&) = delete;

    // The exchange lets one caller through even when threads race, since leaving the group twice
    // would unbalance it and crash. Options are merged before the leave, so the waiting side sees
    // them once the group is empty.
    void answer(unsigned options) {
        if (answered_.exchange(true))
            return;
        options_->fetch_or(options);
        dispatch_group_leave(group_);
    }

private:
    dispatch_group_t group_;
    // Shared because an answer may come after the deadline, when the fan-out block has already
    // finished.
    std::shared_ptr<std::atomic<unsigned>> options_;
    std::atomic<bool> answered_{false};
};

// An absolute time, taken before the work is queued, so a delay in reaching the background queue
// uses up the same allowance. The factor turns seconds into nanoseconds: 2 would become
// 2,000,000,000.
dispatch_time_t fanOutDeadline() {
    return dispatch_time(DISPATCH_TIME_NOW,
                         static_cast<int64_t>(PshCenterMulticast::kDelegateAnswerTimeout * NSEC_PER_SEC));
}

// Calls `ask` for each delegate with its own answer, waits for them all until the deadline
// and hands the combined options to `done` on the main queue.
void fanOut(const std::vector<std::shared_ptr<UNUserNotificationCenterDelegate>>& implementing,
            dispatch_time_t deadline,
            std::function<void(UNUserNotificationCenterDelegate&, std::shared_ptr<FanOutAnswer>)> ask,
            std::function<void(unsigned options)> done) {
    // Held weakly until the fan-out reaches them: one released meanwhile is skipped.
    std::vector<std::weak_ptr<UNUserNotificationCenterDelegate>> delegates(implementing.begin(),
                                                                           implementing.end());
    // Runs in the background because the group wait blocks; on the main queue it would also hold
    // up delegates that answer from there.
    dispatch_async(
        dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT),
        [delegates = std::move(delegates), deadline, ask = std::move(ask), done = std::move(done)] {
            auto group = dispatch_group_create();
            auto options = std::make_shared<std::atomic<unsigned>>(0);
            // Each answer object is handed over to its delegate's completion and not kept here.
            // Delegates answering 1 and 4 leave options at 1 | 4 = 5.
            for (const auto& weak : delegates)
                if (auto delegate = weak.lock())
                    ask(*delegate, std::make_shared<FanOutAnswer>(group, options));
            // The wait's result is not needed: after a timeout, whatever has been merged so far is
            // used. A later answer may still change options, but not the copy taken below.
            dispatch_group_wait(group, deadline);
            unsigned answered = options->load();
            dispatch_async(dispatch_get_main_queue(), [done, answered] { done(answered); });
        });
}

}  // namespace

void PshCenterMulticast::addDelegate(const std::shared_ptr<UNUserNotificationCenterDelegate>& delegate) {
    if (!delegate)
        return;
    std::lock_guard lock(mutex_);
    // Nothing tells the list when a delegate is destroyed, so dead entries are cleared on each
    // addition.
    std::erase_if(delegates_, [](const auto& weak) { return weak.expired(); });
    // A delegate added twice keeps one entry, so it is asked once for each notification.
    for (const auto& weak : delegates_)
        if (weak.lock() == delegate)
            return;
    delegates_.push_back(delegate);
}

// Clears dead entries as well; passing null removes nothing else.
void PshCenterMulticast::removeDelegate(const std::shared_ptr<UNUserNotificationCenterDelegate>& delegate) {
    std::lock_guard lock(mutex_);
    std::erase_if(delegates_, [&](const auto& weak) {
        auto held = weak.lock();
        return !held || held == delegate;
    });
}

// Returns strong pointers, which keep the delegates alive for the caller after the lock is gone. A
// delegate may then add or remove delegates from within its callback.
std::vector<std::shared_ptr<UNUserNotificationCenterDelegate>> PshCenterMulticast::delegates() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<UNUserNotificationCenterDelegate>> alive;
    for (const auto& weak : delegates_)
        if (auto delegate = weak.lock())
            alive.push_back(std::move(delegate));
    return alive;
}

// Filters the copy and not the list itself, so respondsTo runs without the lock and the order of
// registration is kept.
std::vector<std::shared_ptr<UNUserNotificationCenterDelegate>> PshCenterMulticast::implementing(
    UNUserNotificationCenterDelegateMethod method) const {
    auto all = delegates();
    std::erase_if(all, [&](const auto& delegate) { return !delegate->respondsTo(method); });
    return all;
}

void PshCenterMulticast::userNotificationCenterWillPresentNotification(
    const std::shared_ptr<UNUserNotificationCenter>& center, const UNNotificationPtr& notification,
    std::function<void(UNNotificationPresentationOptions)> completionHandler) {
    auto delegates = implementing(UNUserNotificationCenterDelegateMethod::willPresentNotification);
    // The completion is still owed when there is nobody to ask; 0 means no presentation options,
    // so the notification is not shown.
    if (delegates.empty()) {
        dispatch_async(dispatch_get_main_queue(), [completionHandler] { completionHandler(0); });
        return;
    }
    fanOut(
        delegates, fanOutDeadline(),
        [center, notification](UNUserNotificationCenterDelegate& delegate,
                               std::shared_ptr<FanOutAnswer> answer) {
            delegate.userNotificationCenterWillPresentNotification(
                center, notification,
                [answer](UNNotificationPresentationOptions options) { answer->answer(options); });
        },
        [completionHandler](unsigned options) { completionHandler(options); });
}

void PshCenterMulticast::userNotificationCenterDidReceiveNotificationResponse(
    const std::shared_ptr<UNUserNotificationCenter>& center, const UNNotificationResponsePtr& response,
    std::function<void()> completionHandler) {
    auto delegates = implementing(UNUserNotificationCenterDelegateMethod::didReceiveNotificationResponse);
    if (delegates.empty()) {
        dispatch_async(dispatch_get_main_queue(), completionHandler);
        return;
    }
    // Responses carry no options, so each delegate answers 0 and only the group's count matters.
    fanOut(
        delegates, fanOutDeadline(),
        [center, response](UNUserNotificationCenterDelegate& delegate, std::shared_ptr<FanOutAnswer> answer) {
            delegate.userNotificationCenterDidReceiveNotificationResponse(center, response,
                                                                          [answer] { answer->answer(0); });
        },
        [completionHandler](unsigned) { completionHandler(); });
}

void PshCenterMulticast::userNotificationCenterOpenSettingsForNotification(
    const std::shared_ptr<UNUserNotificationCenter>& center, const UNNotificationPtr& notification) {
    // There is no completion to wait for, so delegates are called directly on this thread, in
    // order of registration. The event below is sent even if none of them implements the method.
    for (const auto& delegate :
         implementing(UNUserNotificationCenterDelegateMethod::openSettingsForNotification))
        delegate->userNotificationCenterOpenSettingsForNotification(center, notification);
    dispatch_async(dispatch_get_main_queue(),
                   [] { RNEventEmitter::sendEvent("appNotificationSettingsLinked", ScriptValue::object()); });
}
