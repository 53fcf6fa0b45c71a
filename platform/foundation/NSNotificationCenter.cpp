/*
 * Delivers each posted notification to the matching observers, synchronously and in the order they
 * registered. Every registration is held twice: in one bucket keyed by name and sender, which a
 * post searches, and in its observer's list, which a removal searches. An empty name or a null
 * sender in a key stands for any. Removal only flags a registration in its bucket, and buckets are
 * swept later. The mutex guards all of this but is not held while blocks run, so a block may add,
 * remove or post.
 */
#include "platform/foundation/NSNotificationCenter.h"

#include <algorithm>

NSNotificationCenter& NSNotificationCenter::defaultCenter() {
    static auto* center = new NSNotificationCenter;
    return *center;
}

size_t NSNotificationCenter::BucketKeyHash::operator()(const BucketKey& key) const {
    return std::hash<NSNotificationName>()(key.name) ^ (std::hash<const void*>()(key.sender) * 31);
}

void NSNotificationCenter::addObserver(const void* observer, const NSNotificationName& name,
                                       const void* sender, Block block) {
    if (!observer || !block)
        return;
    auto registration =
        std::make_shared<Registration>(Registration{observer, name, sender, std::move(block)});
    std::lock_guard lock(mutex_);
    // The number is taken under the lock and gives a total order across buckets, which a post
    // relies on for sorting.
    registration->order = nextOrder_++;
    buckets_[BucketKey{name, sender}].registrations.push_back(registration);
    byObserver_[observer].push_back(std::move(registration));
    ++count_;
}

std::shared_ptr<NSObject> NSNotificationCenter::addObserverForName(const NSNotificationName& name,
                                                                   const void* sender, dispatch_queue_t queue,
                                                                   Block block) {
    // The new object serves only as a unique address to register under. The center does not keep
    // it alive, and the registration lasts until removeObserver is given that address.
    auto token = std::make_shared<NSObject>();
    if (queue) {
        block = [queue = std::move(queue), block = std::move(block)](const NSNotification& notification) {
            // The call waits for the queue, so a post returns only after the block has run there.
            dispatch_sync(queue, [&] { block(notification); });
        };
    }
    addObserver(token.get(), name, sender, std::move(block));
    return token;
}

void NSNotificationCenter::removeObserver(const void* observer) {
    removeObserver(observer, {}, nullptr);
}

void NSNotificationCenter::removeObserver(const void* observer, const NSNotificationName& name,
                                          const void* sender) {
    std::lock_guard lock(mutex_);
    auto found = byObserver_.find(observer);
    if (found == byObserver_.end())
        return;
    std::erase_if(found->second, [&](const RegistrationPtr& registration) {
        // An empty name and a null sender match everything, which is how the one-argument overload
        // drops all of an observer's registrations.
        bool matches =
            (name.empty() || registration->name == name) && (!sender || registration->sender == sender);
        if (matches)
            removeFromBucket(registration);
        return matches;
    });
    if (found->second.empty())
        byObserver_.erase(found);
}

void NSNotificationCenter::removeFromBucket(const RegistrationPtr& registration) {
    // The flag also reaches posts already under way, which hold the same registration and check it
    // before calling its block.
    registration->removed = true;
    --count_;
    auto found = buckets_.find(BucketKey{registration->name, registration->sender});
    if (found == buckets_.end())
        return;
    auto& bucket = found->second;
    // A sweep waits until at least half the bucket is flagged, which spreads its cost over many
    // removals. With four entries the first removal gives 2 < 4 and returns; the second gives 4
    // and sweeps. A lone entry is swept at once and its bucket erased.
    if (++bucket.removed * 2 < bucket.registrations.size())
        return;
    std::erase_if(bucket.registrations, [](const RegistrationPtr& entry) { return entry->removed; });
    bucket.removed = 0;
    if (bucket.registrations.empty())
        buckets_.erase(found);
}

void NSNotificationCenter::collect(const BucketKey& key, std::vector<RegistrationPtr>& matching) {
    auto found = buckets_.find(key);
    if (found == buckets_.end())
        return;
    for (const auto& registration : found->second.registrations) {
        // Flagged entries may still sit in the bucket until its next sweep.
        if (!registration->removed)
            matching.push_back(registration);
    }
}

void NSNotificationCenter::postNotification(const NSNotification& notification) {
    std::vector<RegistrationPtr> matching;
    {
        std::lock_guard lock(mutex_);
        const void* sender = notification.object.get();
        // The buckets this post falls in: its name or every name, its sender or any sender.
        // A registration for a sender never hears a post without one.
        collect({notification.name, nullptr}, matching);
        if (sender)
            collect({notification.name, sender}, matching);
        // With an empty name the lookups above have already read the any-name buckets, and reading
        // them again would deliver twice.
        if (!notification.name.empty()) {
            collect({{}, nullptr}, matching);
            if (sender)
                collect({{}, sender}, matching);
        }
        // Each bucket is in order by itself, but up to four were appended one after another, so
        // the merged list needs sorting.
        std::sort(matching.begin(), matching.end(),
                  [](const RegistrationPtr& a, const RegistrationPtr& b) { return a->order < b->order; });
    }
    // The list is a snapshot: observers added by a block first hear the next post, and the shared
    // pointers keep a removed registration's block alive while it runs.
    for (const auto& registration : matching) {
        bool removed;
        {
            std::lock_guard lock(mutex_);
            // The flag is read under the lock but the block runs after its release, so a removal
            // on another thread does not wait for a block already started.
            removed = registration->removed;
        }
        // An observer removed by an earlier observer of this same post hears nothing more.
        if (!removed)
            registration->block(notification);
    }
}

void NSNotificationCenter::postNotificationName(const NSNotificationName& name, id object,
                                                ScriptValue userInfo) {
    postNotification(NSNotification{name, std::move(object), std::move(userInfo)});
}

size_t NSNotificationCenter::observerCount() {
    std::lock_guard lock(mutex_);
    return count_;
}
