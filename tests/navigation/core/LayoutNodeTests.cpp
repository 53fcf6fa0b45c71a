/*
 * Checks how a layout node built from a script map answers questions about its type, hands out its
 * values and makes its children, and what a layout info takes from such a node. The type tests run
 * off one table pairing type strings with predicates, so a node is tried against its own predicate
 * and the others. The later tests compare values, addresses and lifetimes.
 */
#include <gtest/gtest.h>

#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/CVXLayoutNode.h"

namespace {

using Predicate = bool (CVXLayoutNode::*)() const;

struct TypeCase {
    const char* type;
    Predicate predicate;
};

// A predicate without a row here is not counted by matchingPredicates, so its overlap with another
// type would go unnoticed.
const TypeCase kTypes[] = {
    {"Component", &CVXLayoutNode::isComponent},
    {"Stack", &CVXLayoutNode::isStack},
    {"BottomTabs", &CVXLayoutNode::isTabs},
    {"TopTabs", &CVXLayoutNode::isTopTabs},
    {"SideMenuRoot", &CVXLayoutNode::isSideMenuRoot},
    {"SideMenuCenter", &CVXLayoutNode::isSideMenuCenter},
    {"SideMenuLeft", &CVXLayoutNode::isSideMenuLeft},
    {"SideMenuRight", &CVXLayoutNode::isSideMenuRight},
    {"ExternalComponent", &CVXLayoutNode::isExternalComponent},
    {"SplitView", &CVXLayoutNode::isSplitView},
};

// Counts on past the first match to expose overlaps: a Stack node that also answered isTopTabs
// would give 2.
int matchingPredicates(const CVXLayoutNode& node) {
    int count = 0;
    for (const auto& type : kTypes) count += (node.*type.predicate)() ? 1 : 0;
    return count;
}

}  // namespace

TEST(LayoutNode, EachTypeAnswersExactlyItsOwnPredicate) {
    for (const auto& type : kTypes) {
        auto node = CVXLayoutNode::create({{"type", type.type}, {"id", "x"}});
        // A count of 1 could also come from a wrong predicate, so the node's own is checked too.
        EXPECT_TRUE(((*node).*type.predicate)()) << type.type;
        EXPECT_EQ(matchingPredicates(*node), 1) << type.type;
    }
}

TEST(LayoutNode, TypesCompareCaseSensitivelyAndAMissingTypeMatchesNothing) {
    // Besides wrong case, this covers a type that is not a string and a layout that is no map;
    // create must still return a node for each.
    for (const ScriptValue& layout : {ScriptValue{{"type", "bottomTabs"}}, ScriptValue{{"type", "component"}},
                                      ScriptValue{{"id", "a"}}, ScriptValue{{"type", 3}}, ScriptValue()}) {
        EXPECT_EQ(matchingPredicates(*CVXLayoutNode::create(layout)), 0) << layout.dump();
    }
}

TEST(LayoutNode, KeepsTheMapsValuesAsTheyAre) {
    ScriptValue layout = {
        {"type", "Stack"},
        {"id", "stack1"},
        {"data", {{"options", {{"topBar", {{"visible", false}}}}}}},
        {"children", {{{"type", "Component"}, {"id", "c1"}}, {{"type", "Component"}, {"id", "c2"}}}},
    };
    auto node = CVXLayoutNode::create(layout);
    EXPECT_EQ(node->type(), "Stack");
    EXPECT_EQ(node->nodeId(), "stack1");
    EXPECT_EQ(node->data(), layout["data"]);
    ASSERT_TRUE(node->children().is_array());
    EXPECT_EQ(node->children(), layout["children"]);

    auto bare = CVXLayoutNode::create({{"type", "Stack"}});
    // A missing id reads as an empty string, while missing data and children read as null.
    EXPECT_TRUE(bare->nodeId().empty());
    EXPECT_TRUE(bare->data().is_null());
    EXPECT_TRUE(bare->children().is_null());
}

TEST(LayoutNode, ChildNodesReferIntoTheOneCopyOfTheLayoutAndKeepItAlive) {
    ScriptValue component = {{"type", "Component"}, {"id", "c"}, {"data", {{"name", "Screen"}}}};
    ScriptValue inner = {{"type", "Stack"}, {"id", "inner"}, {"children", {component}}};
    // The string "x" is no map but still gets a node, keeping childNodes in step with children.
    auto root = CVXLayoutNode::create({{"type", "Stack"}, {"id", "outer"}, {"children", {inner, "x"}}});

    auto children = root->childNodes();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(&children[0]->map(), &root->children()[0]) << "a child is the parent's map, not a copy";
    EXPECT_EQ(children[1]->type(), "");
    auto leaf = children[0]->childNodes().at(0);
    EXPECT_EQ(&leaf->data(), &root->children()[0]["children"][0]["data"]);
    EXPECT_EQ((std::vector<int>{root->depth(), children[0]->depth(), leaf->depth()}),
              (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(leaf->childNodes().empty());

    // With root and children released, leaf alone must keep the layout alive for the reads below.
    root.reset();
    children.clear();
    EXPECT_EQ(leaf->nodeId(), "c");
    EXPECT_EQ(leaf->data()["name"], "Screen");
}

TEST(LayoutInfo, ReadsIdNameAndPassPropsFromTheNode) {
    ScriptValue props = {{"title", "Hello"}, {"count", 2}, {"nested", {{"a", nullptr}}}};
    auto node = CVXLayoutNode::create(
        {{"type", "Component"}, {"id", "screen1"}, {"data", {{"name", "Home"}, {"passProps", props}}}});
    auto info = CVXLayoutInfo::create(*node);
    EXPECT_EQ(info->componentId, "screen1");
    EXPECT_EQ(info->name, "Home");
    EXPECT_EQ(info->props, props);

    // Without data there is nothing to look up name or passProps in.
    auto empty = CVXLayoutInfo::create(*CVXLayoutNode::create({{"type", "Stack"}, {"id", "s"}}));
    EXPECT_EQ(empty->componentId, "s");
    EXPECT_TRUE(empty->name.empty());
    EXPECT_TRUE(empty->props.is_null());
}
