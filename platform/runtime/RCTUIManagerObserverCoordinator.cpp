/*
 * Keeps a list of weakly held observers and passes each mount on to those still alive. Adding,
 * removing and telling share one mutex, and each drops expired entries as it goes, so the list
 * needs no cleanup of its own.
 */
#include "platform/runtime/RCTUIManagerObserverCoordinator.h"

#include <algorithm>

void RCTUIManagerObserverCoordinator::addObserver(const std::shared_ptr<RCTUIManagerObserver>& observer) {
    if (!observer)
        return;
    std::lock_guard lock(mutex_);
    sweepLocked();
    bool known = std::ranges::any_of(observers_, [&](const auto& entry) { return entry.lock() == observer; });
    if (!known)
        observers_.push_back(observer);
}

void RCTUIManagerObserverCoordinator::removeObserver(const RCTUIManagerObserver* observer) {
    std::lock_guard lock(mutex_);
    std::erase_if(observers_, [&](const auto& entry) {
        auto live = entry.lock();
        // A null argument matches no live entry, so it just sweeps.
        return !live || live.get() == observer;
    });
}

void RCTUIManagerObserverCoordinator::didMountComponentsWithRootTag(long) {
    // Strong references keep the observers alive through the calls; one removed meanwhile by
    // another is still told this time.
    std::vector<std::shared_ptr<RCTUIManagerObserver>> live;
    {
        std::lock_guard lock(mutex_);
        sweepLocked();
        for (auto& entry : observers_)
            if (auto observer = entry.lock())
                live.push_back(std::move(observer));
    }
    // Outside the lock: an observer may add or remove observers while it is told.
    for (auto& observer : live) observer->uiManagerDidPerformMounting();
}

void RCTUIManagerObserverCoordinator::sweepLocked() {
    std::erase_if(observers_, [](const auto& entry) { return entry.expired(); });
}
