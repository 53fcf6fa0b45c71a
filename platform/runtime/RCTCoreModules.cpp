/*
 * Holds the table of the runtime's own native module classes and finds one of them by its script
 * name.
 */
#include "platform/runtime/RCTCoreModules.h"

#include "platform/runtime/RCTAppearance.h"
#include "platform/runtime/RCTLinkingManager.h"
#include "platform/runtime/RCTNetworking.h"

const std::vector<RCTModuleClass>& RCTCoreModuleClasses() {
    static const auto* coreModules = new std::vector<RCTModuleClass>{
        RCTModuleClassOf<RCTAppearance>("RCTAppearance"),
        RCTModuleClassOf<RCTLinkingManager>("RCTLinkingManager"),
        RCTModuleClassOf<RCTNetworking>("RCTNetworking"),
    };
    return *coreModules;
}

std::optional<RCTModuleClass> RCTCoreModuleClassFromName(const std::string& name) {
    for (const auto& moduleClass : RCTCoreModuleClasses()) {
        // The match is exact and made on moduleName(), and the caller receives a copy of the
        // table's entry.
        if (moduleClass.moduleName() == name)
            return moduleClass;
    }
    return std::nullopt;
}
