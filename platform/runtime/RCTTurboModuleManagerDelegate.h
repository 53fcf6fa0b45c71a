#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/RCTBridgeModule.h"

// Makes the module instances of a host. Without a delegate (or when it answers nil for
// a class it does not want to make itself) the registry uses the class's own maker.
class RCTTurboModuleManagerDelegate {
public:
    virtual ~RCTTurboModuleManagerDelegate() = default;
    virtual std::shared_ptr<RCTBridgeModule> getModuleInstanceFromClass(
        const RCTModuleClass& moduleClass) = 0;
    // Asked for a module name that no class of the host answers (any thread); the class
    // answered joins the instance's modules under that name. None by default.
    virtual std::optional<RCTModuleClass> getModuleClassFromName(const std::string& name) {
        return std::nullopt;
    }
};
