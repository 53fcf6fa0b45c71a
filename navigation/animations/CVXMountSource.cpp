/*
 * Picks the runtime whose mounts an observer hears. The host takes precedence over the bridge, and
 * a host without a surface presenter registers nothing; the bridge isn't tried instead.
 */
#include "navigation/animations/CVXMountSource.h"

#include "navigation/core/CVXEventEmitter.h"
#include "platform/runtime/RCTBridge.h"
#include "platform/runtime/RCTHost.h"

void CVXMountSource::addObserver(const std::shared_ptr<CVXMountObserver>& observer) const {
    if (host_) {
        if (auto presenter = host_->surfacePresenter())
            presenter->addObserver(observer);
    } else if (bridge_) {
        bridge_->uiManagerObserverCoordinator()->addObserver(observer);
    }
}

CVXMountSource CVXMountSource::of(const std::shared_ptr<CVXEventEmitter>& emitter) {
    if (!emitter)
        return {};
    // The returned pointer converts implicitly to a source through the matching constructor.
    if (auto host = emitter->host())
        return host;
    return emitter->bridge();
}
