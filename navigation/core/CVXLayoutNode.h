#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/ScriptValue.h"

// One node of a layout tree as the scripts send it: a map with "type", "id", "data"
// ({"name", "passProps", "options"}) and "children" (more node maps). Nothing is validated
// beyond the JSON kinds. The nodes of one tree share one copy of the layout and refer into
// it, so a tree costs one copy however deep it is, not a copy of the rest at every level.
class CVXLayoutNode : public NSObject {
public:
    // The root node of the layout, over a copy of it; `position` names where the scripts
    // put it, for messages.
    static std::shared_ptr<CVXLayoutNode> create(const ScriptValue& layout, std::string position = "root");

    // Empty when the map has no string under the key.
    const std::string& type() const { return type_; }
    const std::string& nodeId() const { return nodeId_; }
    // The node's own map, as the scripts sent it.
    const ScriptValue& map() const { return *layout_; }
    // The "data" map; null when missing or not a map.
    const ScriptValue& data() const;
    // The raw child node maps, in order; null when missing or not an array.
    const ScriptValue& children() const;
    // The nodes of the child maps, in order, sharing this node's layout.
    std::vector<std::shared_ptr<CVXLayoutNode>> childNodes() const;
    // Levels from the root of the layout: the root is 1, its children 2, ...
    int depth() const { return depth_; }
    // Where the node is in the layout, as the scripts wrote it: "root", "root.children[1]".
    const std::string& position() const { return position_; }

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

    // Use create() or childNodes(): `layout` points into the tree's shared copy.

protected:
    friend struct CreateAccess;
    CVXLayoutNode(std::shared_ptr<const ScriptValue> layout, int depth, std::string position);

private:
    // Shares ownership of the whole layout, points at this node's map in it.
    std::shared_ptr<const ScriptValue> layout_;
    int depth_;
    std::string position_;
    std::string type_;
    std::string nodeId_;
};

using CVXLayoutNodePtr = std::shared_ptr<CVXLayoutNode>;
