#include "platform/foundation/NSNotificationCenter.h"

#include <algorithm>

NSNotificationCenter& NSNotificationCenter::defaultCenter() {
    static auto* center = new NSNotificationCenter;
    return *center;
}

void NSNotificationCenter::addObserver(const void* observer, const NSNotificationName& name, const void* sender,
                                       Block block) {
    if (!observer || !block) return;
    auto registration = std::make_shared<Registration>(Registration{observer, name, sender, std::move(block)});
    std::lock_guard lock(mutex_);
    registrations_.push_back(std::move(registration));
}

std::shared_ptr<NSObject> NSNotificationCenter::addObserverForName(const NSNotificationName& name,
                                                                   const void* sender, dispatch_queue_t queue,
                                                                   Block block) {
    auto token = std::make_shared<NSObject>();
    if (queue) {
        block = [queue = std::move(queue), block = std::move(block)](const NSNotification& notification) {
            dispatch_sync(queue, [&] { block(notification); });
        };
    }
    addObserver(token.get(), name, sender, std::move(block));
    return token;
}

void NSNotificationCenter::removeObserver(const void* observer) { removeObserver(observer, {}, nullptr); }

void NSNotificationCenter::removeObserver(const void* observer, const NSNotificationName& name,
                                          const void* sender) {
    std::lock_guard lock(mutex_);
    std::erase_if(registrations_, [&](const std::shared_ptr<Registration>& registration) {
        bool matches = registration->observer == observer && (name.empty() || registration->name == name) &&
                       (!sender || registration->sender == sender);
        if (matches) registration->removed = true;
        return matches;
    });
}

void NSNotificationCenter::postNotification(const NSNotification& notification) {
    std::vector<std::shared_ptr<Registration>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto& registration : registrations_) {
            if (!registration->name.empty() && registration->name != notification.name) continue;
            if (registration->sender && registration->sender != notification.object.get()) continue;
            matching.push_back(registration);
        }
    }
    for (const auto& registration : matching) {
        bool removed;
        {
            std::lock_guard lock(mutex_);
            removed = registration->removed;
        }
        // An observer removed by an earlier observer of this same post hears nothing more.
        if (!removed) registration->block(notification);
    }
}

void NSNotificationCenter::postNotificationName(const NSNotificationName& name, id object, ScriptValue userInfo) {
    postNotification(NSNotification{name, std::move(object), std::move(userInfo)});
}

size_t NSNotificationCenter::observerCount() {
    std::lock_guard lock(mutex_);
    return registrations_.size();
}
