#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/ScriptValue.h"

// One node of a layout tree as the scripts send it: a map with "type", "id", "data"
// ({"name", "passProps", "options"}) and "children" (more node maps). The node keeps the
// map's values as they are; nothing is validated beyond the JSON kinds.
class CVXLayoutNode : public NSObject {
public:
    static std::shared_ptr<CVXLayoutNode> create(const ScriptValue& layout);

    // Empty when the map has no string under the key.
    const std::string& type() const { return type_; }
    const std::string& nodeId() const { return nodeId_; }
    // The "data" map; null when missing or not a map.
    const ScriptValue& data() const { return data_; }
    // The raw child node maps, in order; null when missing or not an array.
    const ScriptValue& children() const { return children_; }

    bool isComponent() const { return type_ == "Component"; }
    bool isStack() const { return type_ == "Stack"; }
    bool isTabs() const { return type_ == "BottomTabs"; }
    bool isTopTabs() const { return type_ == "TopTabs"; }
    bool isSideMenuRoot() const { return type_ == "SideMenuRoot"; }
    bool isSideMenuCenter() const { return type_ == "SideMenuCenter"; }
    bool isSideMenuLeft() const { return type_ == "SideMenuLeft"; }
    bool isSideMenuRight() const { return type_ == "SideMenuRight"; }
    bool isExternalComponent() const { return type_ == "ExternalComponent"; }
    bool isSplitView() const { return type_ == "SplitView"; }

private:
    std::string type_;
    std::string nodeId_;
    ScriptValue data_;
    ScriptValue children_;
};

using CVXLayoutNodePtr = std::shared_ptr<CVXLayoutNode>;
