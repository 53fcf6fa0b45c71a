#pragma once

#include <memory>
#include <string>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/ScriptValue.h"

class CVXLayoutNode;

// The identity of a controller built from a layout node: the node's id, the component
// name and the properties handed to the component. Commands, events and the component
// registry find controllers by componentId.
class CVXLayoutInfo : public NSObject {
public:
    static std::shared_ptr<CVXLayoutInfo> create(const CVXLayoutNode& node) {
        return createShared<CVXLayoutInfo>(node);
    }
    static std::shared_ptr<CVXLayoutInfo> create(std::string componentId, std::string name,
                                                 ScriptValue props = ScriptValue()) {
        return createShared<CVXLayoutInfo>(std::move(componentId), std::move(name), std::move(props));
    }

    // The node's "id"; empty when it had none.
    std::string componentId;
    // The node's data "name"; empty when it had none.
    std::string name;
    // The node's data "passProps"; null when it had none.
    ScriptValue props;

protected:
    friend struct CreateAccess;
    CVXLayoutInfo() = default;
    explicit CVXLayoutInfo(const CVXLayoutNode& node);
    CVXLayoutInfo(std::string componentId, std::string name, ScriptValue props = ScriptValue())
        : componentId(std::move(componentId)), name(std::move(name)), props(std::move(props)) {}
};

using CVXLayoutInfoPtr = std::shared_ptr<CVXLayoutInfo>;
