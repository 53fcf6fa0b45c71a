/*
 * Reads a layout tree lazily: a node parses only its own type and id, and childNodes() makes new
 * nodes for the next level on each call. The nodes hold aliasing pointers into one shared copy of
 * the layout, so any surviving node keeps the whole copy alive.
 */
#include "navigation/core/CVXLayoutNode.h"

namespace {

const ScriptValue& nullValue() {
    // Static, so that data() and children() can return a reference to it when the map has no such
    // entry.
    static const ScriptValue null;
    return null;
}

}  // namespace

std::shared_ptr<CVXLayoutNode> CVXLayoutNode::create(const ScriptValue& layout, std::string position) {
    return createShared<CVXLayoutNode>(std::make_shared<const ScriptValue>(layout), 1, std::move(position));
}

CVXLayoutNode::CVXLayoutNode(std::shared_ptr<const ScriptValue> layout, int depth, std::string position)
    : layout_(std::move(layout)), depth_(depth), position_(std::move(position)) {
    type_ = script::stringForKey(*layout_, "type").value_or("");
    nodeId_ = script::stringForKey(*layout_, "id").value_or("");
}

const ScriptValue& CVXLayoutNode::data() const {
    const ScriptValue* data = script::dictionaryForKey(*layout_, "data");
    return data ? *data : nullValue();
}

const ScriptValue& CVXLayoutNode::children() const {
    const ScriptValue* children = script::arrayForKey(*layout_, "children");
    return children ? *children : nullValue();
}

std::vector<std::shared_ptr<CVXLayoutNode>> CVXLayoutNode::childNodes() const {
    std::vector<std::shared_ptr<CVXLayoutNode>> nodes;
    const ScriptValue& list = children();
    if (!list.is_array())
        return nodes;
    nodes.reserve(list.size());
    // The size before the push is the child's index: the second child of "root" is made when one
    // node is in the list and gets "root.children[1]" at depth 2.
    for (const auto& child : list) {
        // Owns the whole layout, points at the child's map in it.
        nodes.push_back(
            createShared<CVXLayoutNode>(std::shared_ptr<const ScriptValue>(layout_, &child), depth_ + 1,
                                        position_ + ".children[" + std::to_string(nodes.size()) + "]"));
    }
    return nodes;
}
