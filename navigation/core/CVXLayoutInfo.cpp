/*
 * Takes the id, name and properties from a layout node at construction and keeps no reference to
 * the node.
 */
#include "navigation/core/CVXLayoutInfo.h"

#include "navigation/core/CVXLayoutNode.h"

CVXLayoutInfo::CVXLayoutInfo(const CVXLayoutNode& node) : componentId(node.nodeId()) {
    name = script::stringForKey(node.data(), "name").value_or("");
    if (const ScriptValue* passProps = script::valueForKey(node.data(), "passProps"))
        props = *passProps;
}
