#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/ScriptValue.h"

using NSNotificationName = std::string;

struct NSNotification {
    NSNotificationName name;
    // The sender; may be nil.
    id object;
    ScriptValue userInfo;
};

// Posts notifications to the observers registered for their name (or for every name)
// and for their sender (or for any sender). Delivery is synchronous, on the posting
// thread; posting, adding and removing are safe from any thread, also while a
// notification is being delivered.
class NSNotificationCenter {
public:
    using Block = std::function<void(const NSNotification& notification)>;

    static NSNotificationCenter& defaultCenter();

    // Registers `block` for `observer`; an empty name means every name, a null sender
    // any sender. An observer may hold any number of registrations.
    void addObserver(const void* observer, const NSNotificationName& name, const void* sender, Block block);
    // The block form: answers the token that stands for the registration. With a
    // queue, delivery waits for the block to run on that queue.
    std::shared_ptr<NSObject> addObserverForName(const NSNotificationName& name, const void* sender,
                                                 dispatch_queue_t queue, Block block);

    // Removes every registration of the observer (or of a token).
    void removeObserver(const void* observer);
    // Removes the observer's registrations that match the name and sender; an empty
    // name or null sender matches all.
    void removeObserver(const void* observer, const NSNotificationName& name, const void* sender);

    void postNotification(const NSNotification& notification);
    void postNotificationName(const NSNotificationName& name, id object = nullptr,
                              ScriptValue userInfo = ScriptValue::object());

    // Registrations in force (tests).
    size_t observerCount();

private:
    struct Registration {
        const void* observer;
        NSNotificationName name;
        const void* sender;
        Block block;
        // Registration order, which is the order of delivery.
        uint64_t order = 0;
        bool removed = false;
    };
    using RegistrationPtr = std::shared_ptr<Registration>;
    // The registrations for one name (empty: every name) and sender (null: any sender).
    // Removed ones stay until they are half the list, so a removal costs no scan of it.
    struct Bucket {
        std::vector<RegistrationPtr> registrations;
        size_t removed = 0;
    };
    struct BucketKey {
        NSNotificationName name;
        const void* sender;
        bool operator==(const BucketKey&) const = default;
    };
    struct BucketKeyHash {
        size_t operator()(const BucketKey& key) const;
    };

    void collect(const BucketKey& key, std::vector<RegistrationPtr>& matching);
    void removeFromBucket(const RegistrationPtr& registration);

    std::mutex mutex_;
    // A post looks at the (at most four) buckets its name and sender fall in, and a
    // removal at the observer's own registrations: neither walks every registration.
    std::unordered_map<BucketKey, Bucket, BucketKeyHash> buckets_;
    std::unordered_map<const void*, std::vector<RegistrationPtr>> byObserver_;
    uint64_t nextOrder_ = 0;
    size_t count_ = 0;
};
