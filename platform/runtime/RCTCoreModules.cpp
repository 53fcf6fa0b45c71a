#include "platform/runtime/RCTCoreModules.h"

#include <vector>

#include "platform/runtime/RCTAppearance.h"
#include "platform/runtime/RCTLinkingManager.h"

std::optional<RCTModuleClass> RCTCoreModuleClassFromName(const std::string& name) {
    static const auto* coreModules = new std::vector<RCTModuleClass>{
        RCTModuleClassOf<RCTAppearance>("RCTAppearance"),
        RCTModuleClassOf<RCTLinkingManager>("RCTLinkingManager"),
    };
    for (const auto& moduleClass : *coreModules) {
        if (moduleClass.moduleName() == name)
            return moduleClass;
    }
    return std::nullopt;
}
