/*
 * Looks the script-facing module up by name for each request, so events follow the bridge's
 * current instance across reloads.
 */
#include "navigation/startup/CVXBridgeEventEmitter.h"

#include "navigation/core/CVXTurboEventEmitter.h"
#include "platform/runtime/RCTBridge.h"

std::shared_ptr<CVXTurboEventEmitter> CVXBridgeEventEmitter::scriptEmitter() const {
    auto bridge = bridge_.lock();
    if (!bridge)
        return nullptr;
    // A module of another class gives null as well.
    return std::dynamic_pointer_cast<CVXTurboEventEmitter>(bridge->moduleForName(kScriptName));
}
