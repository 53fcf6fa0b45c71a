#pragma once

#include <memory>

#include "platform/runtime/RCTSurfacePresenter.h"
#include "platform/runtime/RCTUIManagerObserverCoordinator.h"

class CVXEventEmitter;
class RCTBridge;
class RCTHost;

// Told that the scripts mounted views, whichever runtime tells it. Any thread (the mount's).
class CVXMountObserver : public RCTSurfacePresenterObserver, public RCTUIManagerObserver {
public:
    virtual void componentsDidMount() = 0;

    void didMountComponentsWithRootTag(long) final { componentsDidMount(); }
    void uiManagerDidPerformMounting() final { componentsDidMount(); }
};

// What tells of the scripts' mounts: the host's surface presenter, or on the older bridge
// the bridge's UI manager (which hears every surface of the bridge's host). An empty
// source tells nothing.
class CVXMountSource {
public:
    CVXMountSource() = default;
    CVXMountSource(std::shared_ptr<RCTHost> host) : host_(std::move(host)) {}
    CVXMountSource(std::shared_ptr<RCTBridge> bridge) : bridge_(std::move(bridge)) {}
    // The mounts of the scripts that hear the emitter's events: its host's, else its
    // bridge's; none without either.
    static CVXMountSource of(const std::shared_ptr<CVXEventEmitter>& emitter);

    // The runtime holds the observer weakly.
    void addObserver(const std::shared_ptr<CVXMountObserver>& observer) const;

private:
    std::shared_ptr<RCTHost> host_;
    std::shared_ptr<RCTBridge> bridge_;
};
