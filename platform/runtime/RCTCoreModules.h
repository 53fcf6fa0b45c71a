#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/RCTBridgeModule.h"

// The class of one of the runtime's own modules by the name the scripts know it by
// ("Appearance", "LinkingManager", "Networking"); none for any other name. A module-manager delegate
// answers it from getModuleClassFromName to give the scripts the runtime's modules.
std::optional<RCTModuleClass> RCTCoreModuleClassFromName(const std::string& name);
// All of them.
const std::vector<RCTModuleClass>& RCTCoreModuleClasses();
