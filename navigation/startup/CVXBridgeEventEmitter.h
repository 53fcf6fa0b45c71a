#pragma once

#include <memory>

#include "navigation/core/CVXEventEmitter.h"

class RCTBridge;

// The navigation events on the older bridge: the same events and payloads as on the
// host, carried by the bridge's current script-facing event module, which the scripts
// know as "CVXBridgeEventEmitter" (a CVXTurboEventEmitter, so "CVX.AppLaunched" waits for
// its first listener there too). Without a bridge, or while the bridge has no instance,
// events are dropped.
class CVXBridgeEventEmitter : public CVXEventEmitter {
public:
    static constexpr const char* kScriptName = "CVXBridgeEventEmitter";

    explicit CVXBridgeEventEmitter(std::weak_ptr<RCTBridge> bridge) : bridge_(std::move(bridge)) {}

    std::shared_ptr<RCTBridge> bridge() const override { return bridge_.lock(); }

protected:
    std::shared_ptr<CVXTurboEventEmitter> scriptEmitter() const override;

private:
    // The bridge holds the graph that holds this emitter.
    std::weak_ptr<RCTBridge> bridge_;
};
