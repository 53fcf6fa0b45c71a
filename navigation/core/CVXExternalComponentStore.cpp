/*
 * Keeps creator functions by component name and runs the matching one, with the layout node's
 * properties and the host, each time a controller is asked for; the controllers made are not kept
 * here.
 */
#include "navigation/core/CVXExternalComponentStore.h"

#include "navigation/core/CVXLayoutInfo.h"
#include "platform/foundation/NSLog.h"

void CVXExternalComponentStore::registerExternalHostComponent(const std::string& name, Creator creator) {
    creators_[name] = std::move(creator);
}

UIViewControllerPtr CVXExternalComponentStore::getExternalHostComponent(
    const CVXLayoutInfo& layoutInfo, const std::shared_ptr<RCTHost>& host) const {
    auto entry = creators_.find(layoutInfo.name);
    // An empty function registered under the name counts as missing, because calling an empty
    // std::function throws.
    if (entry == creators_.end() || !entry->second) {
        NSLog("No external component is registered under the name \"%s\"", layoutInfo.name.c_str());
        return nullptr;
    }
    return entry->second(layoutInfo.props, host);
}
