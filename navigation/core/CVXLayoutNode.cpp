#include "navigation/core/CVXLayoutNode.h"

std::shared_ptr<CVXLayoutNode> CVXLayoutNode::create(const ScriptValue& layout) {
    auto node = std::make_shared<CVXLayoutNode>();
    node->type_ = script::stringForKey(layout, "type").value_or("");
    node->nodeId_ = script::stringForKey(layout, "id").value_or("");
    if (const ScriptValue* data = script::dictionaryForKey(layout, "data"))
        node->data_ = *data;
    if (const ScriptValue* children = script::arrayForKey(layout, "children"))
        node->children_ = *children;
    return node;
}
