/*
 * Keeps the state of the app's notification centre and moves each request from pending to
 * delivered. Adding a request stores it under its identifier with a fresh generation number and
 * may put a block on the main queue; when that block runs, it delivers if the generation still
 * matches. Delivery either records the notification or asks the delegate, whose answer comes back
 * through a recorded completion. One mutex guards the state, and it is released before the
 * delegate is called, since the delegate may call back into the centre. App completions are
 * queued, not called inline.
 */
#include "platform/usernotifications/UNUserNotificationCenter.h"

#include <algorithm>
#include <mutex>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/PlatformStandIns.h"

namespace {

UNNotificationSetting settingFor(bool enabled) {
    return enabled ? UNNotificationSetting::Enabled : UNNotificationSetting::Disabled;
}

// The platform answers the app on a queue of its own choosing.
void answerOnGlobalQueue(dispatch_block_t block) {
    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT), std::move(block));
}

// Tests the visible kinds, 4 | 8 | 16 = 28. Badge plus sound is 3, and 3 & 28 is 0, so such an
// answer shows nothing; list alone is 8 and does.
bool shows(UNNotificationPresentationOptions options) {
    return options & (UNNotificationPresentationOptionAlert | UNNotificationPresentationOptionList |
                      UNNotificationPresentationOptionBanner);
}

}  // namespace

// Derives every setting from the status and the requested bits alone, starting from a fresh
// record, so nothing of an earlier decision survives.
UNNotificationSettings UNNotificationSettings::decided(UNAuthorizationStatus status,
                                                       UNAuthorizationOptions options) {
    UNNotificationSettings settings;
    settings.authorizationStatus = status;
    bool allowed =
        status == UNAuthorizationStatus::Authorized || status == UNAuthorizationStatus::Provisional;
    // A setting needs both an allowing status and its own bit. Authorized with options 5 enables
    // badge and alert and disables sound; Denied with the same options disables all three.
    auto setting = [&](UNAuthorizationOptions bit) { return settingFor(allowed && (options & bit)); };
    settings.badgeSetting = setting(UNAuthorizationOptionBadge);
    settings.soundSetting = setting(UNAuthorizationOptionSound);
    settings.alertSetting = setting(UNAuthorizationOptionAlert);
    settings.carPlaySetting = setting(UNAuthorizationOptionCarPlay);
    settings.criticalAlertSetting = setting(UNAuthorizationOptionCriticalAlert);
    settings.announcementSetting = setting(UNAuthorizationOptionAnnouncement);
    // Notification centre and lock screen have no request bit, so the status alone settles them.
    // Provisional permission reaches the notification centre but not the lock screen.
    settings.notificationCenterSetting = settingFor(allowed);
    settings.lockScreenSetting = settingFor(allowed && status != UNAuthorizationStatus::Provisional);
    // Follows the request alone and does not depend on the status.
    settings.providesAppNotificationSettings = options & UNAuthorizationOptionProvidesAppNotificationSettings;
    return settings;
}

namespace {

// Allocated once and not destroyed, so the mutex stays usable while other static objects are torn
// down at exit.
std::mutex& sharedCenterMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

// Hands out a reference to the shared pointer itself, so callers must hold sharedCenterMutex()
// while they read or replace it. The first centre is made on first use.
std::shared_ptr<UNUserNotificationCenter>& sharedCenter() {
    static auto* center =
        new std::shared_ptr<UNUserNotificationCenter>(createShared<UNUserNotificationCenter>());
    return *center;
}

// The comma expression registers the reset while static objects are initialized; the bool exists
// to give it a place to run. A reset swaps in a new centre with default state, while whoever still
// holds the old one keeps it alive.
const bool sharedCenterResets = (PlatformStandIns::registerReset([] {
                                     std::lock_guard lock(sharedCenterMutex());
                                     sharedCenter() = createShared<UNUserNotificationCenter>();
                                 }),
                                 true);

}  // namespace

// Returns a copy of the pointer, so the caller's centre outlives a later reset. Code that keeps it
// across a reset goes on talking to the old one.
std::shared_ptr<UNUserNotificationCenter> UNUserNotificationCenter::currentNotificationCenter() {
    std::lock_guard lock(sharedCenterMutex());
    return sharedCenter();
}

// Null when no delegate was set or when it has since been destroyed. The returned pointer keeps
// the delegate alive while the caller uses it.
std::shared_ptr<UNUserNotificationCenterDelegate> UNUserNotificationCenter::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

void UNUserNotificationCenter::setDelegate(std::weak_ptr<UNUserNotificationCenterDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

// ---- Authorization ----

void UNUserNotificationCenter::requestAuthorizationWithOptions(
    UNAuthorizationOptions options, std::function<void(bool, NSErrorPtr)> completionHandler) {
    // A unique_lock, because the last step has to release the mutex by hand before it answers the
    // prompt.
    std::unique_lock lock(mutex_);
    lastRequested_ = options;
    // Checked before the status, so a set error fails even an already authorized request and
    // leaves the settings as they were.
    if (authorizationError_) {
        answerOnGlobalQueue([completionHandler, error = authorizationError_] {
            if (completionHandler)
                completionHandler(false, error);
        });
        return;
    }
    auto status = settings_.authorizationStatus;
    // Applies to a first decision only. Options 64 | 4 = 68 give Provisional with alerts enabled
    // and the lock screen disabled, and the branch below then reports the request as granted.
    if (status == UNAuthorizationStatus::NotDetermined && (options & UNAuthorizationOptionProvisional)) {
        // Provisional delivery is granted quietly, without a prompt.
        settings_ = UNNotificationSettings::decided(UNAuthorizationStatus::Provisional, options);
        status = settings_.authorizationStatus;
    }
    // Once decided, later requests repeat the outcome. Their options do not change the settings:
    // after a grant for badge alone, asking for sound reports true but sound stays disabled.
    if (status != UNAuthorizationStatus::NotDetermined) {
        bool granted = status != UNAuthorizationStatus::Denied;
        answerOnGlobalQueue([completionHandler, granted] {
            if (completionHandler)
                completionHandler(granted, nullptr);
        });
        return;
    }
    // Stored even when the answer is already known, because answerAuthorizationPrompt takes the
    // options and the completion from here.
    prompt_ = Prompt{options, std::move(completionHandler)};
    // Copied while the mutex is held. answerAuthorizationPrompt locks the same non-recursive
    // mutex, so calling it before the unlock would deadlock.
    auto answer = promptAnswer_;
    lock.unlock();
    if (answer != UNAuthorizationPromptAnswer::Wait)
        answerAuthorizationPrompt(answer == UNAuthorizationPromptAnswer::Allow);
}

// Serves both the automatic answer from requestAuthorizationWithOptions and an explicit later one
// after Wait.
bool UNUserNotificationCenter::answerAuthorizationPrompt(bool allow) {
    std::optional<Prompt> prompt;
    {
        std::lock_guard lock(mutex_);
        if (!prompt_)
            return false;
        // Taking the prompt out under the lock means two answers cannot both get it: the second
        // finds none and returns false, so the completion is queued once.
        prompt.swap(prompt_);
        settings_ = UNNotificationSettings::decided(
            allow ? UNAuthorizationStatus::Authorized : UNAuthorizationStatus::Denied, prompt->options);
    }
    answerOnGlobalQueue([completion = std::move(prompt->completion), allow] {
        if (completion)
            completion(allow, nullptr);
    });
    return true;
}

void UNUserNotificationCenter::setAuthorizationPromptAnswer(UNAuthorizationPromptAnswer answer) {
    std::lock_guard lock(mutex_);
    promptAnswer_ = answer;
}

bool UNUserNotificationCenter::isAuthorizationPromptShowing() const {
    std::lock_guard lock(mutex_);
    return prompt_.has_value();
}

// Affects requests made from now on; a prompt already showing can still be answered normally.
void UNUserNotificationCenter::setAuthorizationError(NSErrorPtr error) {
    std::lock_guard lock(mutex_);
    authorizationError_ = std::move(error);
}

std::optional<UNAuthorizationOptions> UNUserNotificationCenter::lastRequestedAuthorizationOptions() const {
    std::lock_guard lock(mutex_);
    return lastRequested_;
}

UNNotificationSettings UNUserNotificationCenter::notificationSettings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

void UNUserNotificationCenter::getNotificationSettingsWithCompletionHandler(
    std::function<void(UNNotificationSettings)> completionHandler) {
    // The settings are captured at the time of the call, so a change made before the block runs is
    // not seen by the completion. The other getters below take their snapshot the same way.
    answerOnGlobalQueue([completionHandler, settings = notificationSettings()] {
        if (completionHandler)
            completionHandler(settings);
    });
}

// ---- Categories ----

void UNUserNotificationCenter::setNotificationCategories(std::vector<UNNotificationCategory> categories) {
    std::lock_guard lock(mutex_);
    categories_ = std::move(categories);
}

std::vector<UNNotificationCategory> UNUserNotificationCenter::notificationCategories() const {
    std::lock_guard lock(mutex_);
    return categories_;
}

void UNUserNotificationCenter::getNotificationCategoriesWithCompletionHandler(
    std::function<void(std::vector<UNNotificationCategory>)> completionHandler) {
    answerOnGlobalQueue([completionHandler, categories = notificationCategories()] {
        if (completionHandler)
            completionHandler(categories);
    });
}

// ---- Pending requests ----

void UNUserNotificationCenter::addNotificationRequest(const UNNotificationRequestPtr& request,
                                                      std::function<void(NSErrorPtr)> completionHandler) {
    uint64_t generation;
    {
        std::lock_guard lock(mutex_);
        // A replaced request keeps its place in the order. Adding A, B and A again leaves the
        // order A, B, with A now at generation 3.
        if (!pending_.count(request->identifier))
            pendingOrder_.push_back(request->identifier);
        // Generations are unique within a centre, which lets a block queued for an older request
        // recognise that it has been replaced.
        generation = nextGeneration_++;
        pending_[request->identifier] = Pending{request, generation};
    }
    // The entry must be stored before scheduling, since fire() looks it up and gives up when it is
    // absent.
    schedule(request, generation);
    // Reports that the request was accepted, with no error. It does not wait for the delivery.
    answerOnGlobalQueue([completionHandler] {
        if (completionHandler)
            completionHandler(nullptr);
    });
}

// Queues a call to fire() for the request's next due time. Queued blocks are not cancelled when a
// request is removed or replaced; the generation they carry makes them harmless later.
void UNUserNotificationCenter::schedule(const UNNotificationRequestPtr& request, uint64_t generation) {
    // Held weakly so that a long delay does not keep the centre alive. If it is gone by then, the
    // block does nothing.
    std::weak_ptr<UNUserNotificationCenter> weakSelf = self<UNUserNotificationCenter>();
    auto fireLater = [weakSelf, identifier = request->identifier, generation] {
        if (auto center = weakSelf.lock())
            center->fire(identifier, generation);
    };
    if (!request->trigger) {
        dispatch_async(dispatch_get_main_queue(), fireLater);
        return;
    }
    auto now = NSDate::date();
    // None leaves the request pending without a timer. That covers location triggers, which wait
    // for deviceDidEnterRegion, and calendar triggers whose moment has passed.
    auto due = request->trigger->nextTriggerDateAfter(now);
    // The delay is measured from the same `now` that the trigger was asked about, so a 5 second
    // interval gives a 5 second delay.
    if (due)
        dispatch_after(dispatch_time_after(due->timeIntervalSinceDate(now)), dispatch_get_main_queue(),
                       fireLater);
}

// Runs from a block queued by schedule(). It settles the pending state under the lock, then
// delivers without it.
void UNUserNotificationCenter::fire(const std::string& identifier, uint64_t generation) {
    UNNotificationRequestPtr request;
    bool again = false;
    {
        std::lock_guard lock(mutex_);
        auto found = pending_.find(identifier);
        // If A was added at generation 1 and replaced at generation 2, the block for 1 stops here
        // and the block for 2 delivers.
        if (found == pending_.end() || found->second.generation != generation)
            return;  // removed or replaced since
        request = found->second.request;
        // A repeating time interval stays pending; any other request that gets here is used up by
        // this delivery.
        again = request->trigger && request->trigger->repeats() &&
                std::dynamic_pointer_cast<UNTimeIntervalNotificationTrigger>(request->trigger);
        if (!again) {
            // The map and the order list must change together, as pendingNotificationRequests
            // looks up every listed identifier with at().
            pending_.erase(found);
            std::erase(pendingOrder_, identifier);
        }
    }
    // Keeps the same generation, so removing or replacing the request ends the repetition at the
    // next fire(). The next interval is set up before the delegate gets to hear of this delivery.
    if (again)
        schedule(request, generation);
    deliverNotification(std::make_shared<UNNotification>(UNNotification{request, NSDate::date()}));
}

// Works in two passes: it collects the matches under the lock, then delivers them one at a time
// without it. Delivering may call the delegate, which may change the pending requests and would
// otherwise disturb the loop or deadlock.
void UNUserNotificationCenter::deviceDidEnterRegion(const std::string& regionIdentifier) {
    std::vector<std::pair<std::string, uint64_t>> due;
    {
        std::lock_guard lock(mutex_);
        for (const auto& identifier : pendingOrder_) {
            const auto& entry = pending_.at(identifier);
            // The cast gives null for a request without a trigger as well as for other trigger
            // kinds, so both are passed over.
            auto trigger = std::dynamic_pointer_cast<UNLocationNotificationTrigger>(entry.request->trigger);
            if (trigger && trigger->region().identifier == regionIdentifier &&
                trigger->region().notifyOnEntry)
                due.emplace_back(identifier, entry.generation);
        }
    }
    for (const auto& [identifier, generation] : due) {
        UNNotificationRequestPtr request;
        {
            std::lock_guard lock(mutex_);
            auto found = pending_.find(identifier);
            // An earlier delivery in this loop may have led the delegate to remove or replace this
            // request, so it is looked up again.
            if (found == pending_.end() || found->second.generation != generation)
                continue;
            request = found->second.request;
            // A repeating region request stays pending and is delivered again on the next entry.
            if (!request->trigger->repeats()) {
                pending_.erase(found);
                std::erase(pendingOrder_, identifier);
            }
        }
        deliverNotification(std::make_shared<UNNotification>(UNNotification{request, NSDate::date()}));
    }
}

// Follows the order list because the map sorts by identifier.
std::vector<UNNotificationRequestPtr> UNUserNotificationCenter::pendingNotificationRequests() const {
    std::lock_guard lock(mutex_);
    std::vector<UNNotificationRequestPtr> requests;
    for (const auto& identifier : pendingOrder_) requests.push_back(pending_.at(identifier).request);
    return requests;
}

void UNUserNotificationCenter::getPendingNotificationRequestsWithCompletionHandler(
    std::function<void(std::vector<UNNotificationRequestPtr>)> completionHandler) {
    answerOnGlobalQueue([completionHandler, requests = pendingNotificationRequests()] {
        if (completionHandler)
            completionHandler(requests);
    });
}

void UNUserNotificationCenter::removePendingNotificationRequestsWithIdentifiers(
    const std::vector<std::string>& identifiers) {
    std::lock_guard lock(mutex_);
    for (const auto& identifier : identifiers) {
        // Unknown identifiers and repeats in the list erase nothing and are skipped. A block
        // already queued for a removed request finds no entry in fire() and returns.
        if (pending_.erase(identifier))
            std::erase(pendingOrder_, identifier);
    }
}

// The generation counter is left running. Were it restarted, an old block could match a new
// request with the same identifier.
void UNUserNotificationCenter::removeAllPendingNotificationRequests() {
    std::lock_guard lock(mutex_);
    pending_.clear();
    pendingOrder_.clear();
}

// ---- Delivered notifications ----

std::vector<UNNotificationPtr> UNUserNotificationCenter::deliveredNotifications() const {
    std::lock_guard lock(mutex_);
    return delivered_;
}

void UNUserNotificationCenter::getDeliveredNotificationsWithCompletionHandler(
    std::function<void(std::vector<UNNotificationPtr>)> completionHandler) {
    answerOnGlobalQueue([completionHandler, notifications = deliveredNotifications()] {
        if (completionHandler)
            completionHandler(notifications);
    });
}

// Several delivered notifications can share an identifier, for instance from a repeating request,
// and all of them are removed.
void UNUserNotificationCenter::removeDeliveredNotificationsWithIdentifiers(
    const std::vector<std::string>& identifiers) {
    std::lock_guard lock(mutex_);
    std::erase_if(delivered_, [&](const UNNotificationPtr& notification) {
        return std::find(identifiers.begin(), identifiers.end(), notification->request->identifier) !=
               identifiers.end();
    });
}

void UNUserNotificationCenter::removeAllDeliveredNotifications() {
    std::lock_guard lock(mutex_);
    delivered_.clear();
}

// ---- Deliveries and the user's actions ----

void UNUserNotificationCenter::setApplicationInForeground(bool foreground) {
    std::lock_guard lock(mutex_);
    foreground_ = foreground;
}

// Chooses the path by the foreground flag. In the background the notification is recorded at once
// and the delegate is not asked; in the foreground it is recorded later, by presented(), if the
// delegate's answer shows it.
void UNUserNotificationCenter::deliverNotification(const UNNotificationPtr& notification) {
    std::shared_ptr<UNUserNotificationCenterDelegate> target;
    {
        std::lock_guard lock(mutex_);
        // The flag and the delegate are read under one lock, so a change from another thread
        // cannot split the decision. `target` stays null in the background, which ends the method
        // below.
        if (foreground_)
            target = delegate_.lock();
        if (!foreground_)
            delivered_.push_back(notification);
    }
    if (!target)
        return;  // in the foreground without a delegate: not shown
    if (!target->respondsTo(UNUserNotificationCenterDelegateMethod::willPresentNotification))
        return;
    std::weak_ptr<UNUserNotificationCenter> weakSelf = self<UNUserNotificationCenter>();
    // The label names the request in the ledger. The callback holds the notification, so it is
    // still there if the delegate answers much later, but refers to the centre weakly.
    auto completion = ledger_.record<UNNotificationPresentationOptions>(
        "presentation of " + notification->request->identifier,
        [weakSelf, notification](UNNotificationPresentationOptions options) {
            if (auto center = weakSelf.lock())
                center->presented(notification, options);
        });
    // Called without the mutex, because the delegate may run the completion at once and
    // presented() locks it.
    target->userNotificationCenterWillPresentNotification(self<UNUserNotificationCenter>(), notification,
                                                          std::move(completion));
}

// Runs on whichever thread the delegate's completion is called from. The answer is kept even when
// it shows nothing, so None still appears in presentationAnswers().
void UNUserNotificationCenter::presented(const UNNotificationPtr& notification,
                                         UNNotificationPresentationOptions options) {
    std::lock_guard lock(mutex_);
    presentationAnswers_[notification->request->identifier].push_back(options);
    if (shows(options))
        delivered_.push_back(notification);
}

std::vector<UNNotificationPresentationOptions> UNUserNotificationCenter::presentationAnswers(
    const std::string& identifier) const {
    std::lock_guard lock(mutex_);
    // Uses find because operator[] would insert an entry and cannot be called in a const method.
    // An identifier without answers gives an empty list.
    auto found = presentationAnswers_.find(identifier);
    return found == presentationAnswers_.end() ? std::vector<UNNotificationPresentationOptions>{}
                                               : found->second;
}

// Passes the user's action to the delegate and counts its completion. Without a delegate that
// implements the method, nothing is recorded.
void UNUserNotificationCenter::respondToNotification(const UNNotificationResponsePtr& response) {
    auto target = delegate();
    if (!target ||
        !target->respondsTo(UNUserNotificationCenterDelegateMethod::didReceiveNotificationResponse))
        return;
    std::weak_ptr<UNUserNotificationCenter> weakSelf = self<UNUserNotificationCenter>();
    // Copied out so that the completion can count the answer without keeping the whole response
    // alive.
    auto identifier = response->notification->request->identifier;
    auto completion = ledger_.record<>("response to " + identifier, [weakSelf, identifier] {
        if (auto center = weakSelf.lock()) {
            // Locks when the completion runs, not while the delegate is called, so a delegate that
            // answers immediately does not deadlock.
            std::lock_guard lock(center->mutex_);
            ++center->responseAnswers_[identifier];
        }
    });
    target->userNotificationCenterDidReceiveNotificationResponse(self<UNUserNotificationCenter>(), response,
                                                                 std::move(completion));
}

int UNUserNotificationCenter::responseAnswers(const std::string& identifier) const {
    std::lock_guard lock(mutex_);
    auto found = responseAnswers_.find(identifier);
    return found == responseAnswers_.end() ? 0 : found->second;
}

// No completion is involved, so this leaves no trace in the ledger, and a missing delegate or
// method makes it do nothing.
void UNUserNotificationCenter::openSettingsForNotification(const UNNotificationPtr& notification) {
    auto target = delegate();
    if (target && target->respondsTo(UNUserNotificationCenterDelegateMethod::openSettingsForNotification))
        target->userNotificationCenterOpenSettingsForNotification(self<UNUserNotificationCenter>(),
                                                                  notification);
}
