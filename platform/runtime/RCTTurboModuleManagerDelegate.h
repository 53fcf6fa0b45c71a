#pragma once

#include <memory>

#include "platform/runtime/RCTBridgeModule.h"

// Makes the module instances of a host. Without a delegate (or when it answers nil for
// a class it does not want to make itself) the registry uses the class's own maker.
class RCTTurboModuleManagerDelegate {
public:
    virtual ~RCTTurboModuleManagerDelegate() = default;
    virtual std::shared_ptr<RCTBridgeModule> getModuleInstanceFromClass(
        const RCTModuleClass& moduleClass) = 0;
};
