#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/runtime/RCTSurfacePresenter.h"

// Told, on the main thread, after the older bridge's runtime mounted content of any of its
// surfaces.
class RCTUIManagerObserver {
public:
    virtual ~RCTUIManagerObserver() = default;
    virtual void uiManagerDidPerformMounting() {}
};

// The older bridge's way of telling of mounts: it hears every mount of the bridge's host
// and passes it on to its own observers. Observers are held weakly; adding one twice adds
// it once. Any thread.
class RCTUIManagerObserverCoordinator : public RCTSurfacePresenterObserver {
public:
    void addObserver(const std::shared_ptr<RCTUIManagerObserver>& observer);
    void removeObserver(const RCTUIManagerObserver* observer);

    void didMountComponentsWithRootTag(long rootTag) override;

private:
    // Drops the observers that went away; the lock is held.
    void sweepLocked();

    std::mutex mutex_;
    std::vector<std::weak_ptr<RCTUIManagerObserver>> observers_;
};
