/*
 * Takes JSON descriptions of view trees through reading, layout and hit testing.
 * RCTViewTreeFromScriptValue turns a script value into nodes or refuses it with an error that
 * names the place, and RCTLayoutViewTree then writes frames into the nodes it is given. The layout
 * tests lean on that order: they parse, lay out, and read the frames back from the same nodes. No
 * host or script engine is started; the trees are written out in each test.
 */
#include <gtest/gtest.h>

#include "platform/runtime/RCTComponentViews.h"
#include "platform/runtime/RCTViewTree.h"

namespace {

// For descriptions that should be valid. It uses EXPECT because ASSERT can't be used in a function
// that returns a value, so after a failure the test goes on with whatever node came back. The
// error is read only when the check fails, since the streamed text isn't evaluated otherwise.
RCTViewNode parse(const char* json) {
    RCTViewNode node;
    NSErrorPtr error;
    EXPECT_TRUE(RCTViewTreeFromScriptValue(ScriptValue::parse(json), node, &error))
        << error->localizedDescription();
    return node;
}

TEST(ViewTree, MalformedDescriptionsAreRefusedWithThePlaceNamed) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"([])", "the tree must be a map, got an array"},
        {R"({"props": {}})", ".type must be a string, got nothing"},
        {R"({"type": "div"})", ".type 'div' is not a view type"},
        {R"({"type": "view", "props": 3})", ".props must be a map, got a number"},
        {R"({"type": "view", "props": {"style": []}})", ".props.style must be a map, got an array"},
        {R"({"type": "view", "props": {"style": {"width": "100%"}}})",
         ".props.style.width must be a number, got a string"},
        {R"({"type": "view", "props": {"style": {"height": -1}}})",
         ".props.style.height must not be negative"},
        {R"({"type": "view", "props": {"style": {"position": "fixed"}}})",
         ".props.style.position must be \"absolute\" or \"relative\""},
        {R"({"type": "view", "props": {"nativeID": 7}})", ".props.nativeID must be a string, got a number"},
        {R"({"type": "view", "props": {"pointerEvents": false}})",
         ".props.pointerEvents must be a string, got a boolean"},
        {R"({"type": "text", "props": {"text": {}}})", ".props.text must be a string, got a map"},
        {R"({"type": "image", "props": {"source": 1}})",
         ".props.source must be a map or a string, got a number"},
        {R"({"type": "view", "children": {}})", ".children must be an array, got a map"},
        {R"({"type": "view", "children": [{"type": "view"}, {"type": "view", "children": ["x"]}]})",
         "children[1].children[0] must be a map, got a string"},
    };
    for (auto& c : cases) {
        RCTViewNode node;
        NSErrorPtr error;
        ASSERT_FALSE(RCTViewTreeFromScriptValue(ScriptValue::parse(c.json), node, &error)) << c.json;
        ASSERT_TRUE(error) << c.json;
        EXPECT_EQ(error->domain(), RCTViewTreeErrorDomain);
        // The table holds fragments, so the part of the message in front of the place stays free.
        // A path such as children[1].children[0] counts from zero: the second child's first child.
        EXPECT_NE(error->localizedDescription().find(c.error), std::string::npos)
            << c.json << " gave: " << error->localizedDescription();
    }
}

// A 100-point view with a 10-point subview at its top left, touched on the subview and
// beside it.
TEST(ViewTree, PointerEventsDecideWhichTouchesAViewTakes) {
    // Each mode is tried at two points: (50, 50) lies only on the view, (5, 5) lies on the subview
    // too.
    struct Case {
        const char* pointerEvents;
        bool takesBeside;     // the view itself, beside its subview
        const char* onChild;  // "child", "view" or "none"
    } cases[] = {
        {"auto", true, "child"},
        {"none", false, "none"},
        {"box-none", false, "child"},
        {"box-only", true, "view"},
    };
    for (auto& c : cases) {
        auto view = RCTViewComponentView::create();
        view->setFrame(CGRectMake(0, 0, 100, 100));
        auto child = RCTViewComponentView::create();
        child->setFrame(CGRectMake(0, 0, 10, 10));
        view->addSubview(child);
        // Props are applied after the subview is added, and only the outer view gets a mode; the
        // child stays as it was created. The joined string lives until the end of the whole
        // statement, so the pointer from c_str() is good throughout parse.
        view->updateProps(parse(
            (std::string(R"({"type": "view", "props": {"pointerEvents": ")") + c.pointerEvents + R"("}})")
                .c_str()));
        EXPECT_EQ(view->hitTest(CGPointMake(50, 50), nullptr) == view, c.takesBeside) << c.pointerEvents;
        auto hit = view->hitTest(CGPointMake(5, 5), nullptr);
        // A hit on some third view becomes "?", which matches no expected value and so fails
        // instead of passing for "none".
        const std::string onChild = hit == child ? "child" : hit == view ? "view" : hit ? "?" : "none";
        EXPECT_EQ(onChild, c.onChild) << c.pointerEvents;
    }
}

TEST(ViewTree, ReadsNodesAndSkipsEmptyChildren) {
    // Of the four children null and false are dropped, so the text node moves from index 2 to 0.
    // The number 42 is accepted as text and becomes a string, unlike the map that is refused
    // above.
    auto node = parse(R"({"type": "scrollView", "props": {"nativeID": "list", "style": {"zIndex": 3}},
                          "children": [null, false, {"type": "text", "props": {"text": 42}}, {"type": "button"}]})");
    EXPECT_EQ(node.type, RCTViewType::ScrollView);
    EXPECT_EQ(node.nativeID, "list");
    EXPECT_EQ(node.zIndex(), 3);
    ASSERT_EQ(node.children.size(), 2u);
    EXPECT_EQ(node.children[0].type, RCTViewType::Text);
    EXPECT_EQ(node.children[0].text, "42");
    EXPECT_EQ(node.children[1].type, RCTViewType::Button);
}

TEST(ViewTree, RefusesTreesNestedBeyondTheLimit) {
    ScriptValue tree = {{"type", "view"}};
    // Each round wraps the tree so far in one more view, which ends at 201 levels including the
    // innermost.
    for (int i = 0; i < 200; ++i) tree = {{"type", "view"}, {"children", ScriptValue::array({tree})}};
    RCTViewNode node;
    NSErrorPtr error;
    ASSERT_FALSE(RCTViewTreeFromScriptValue(tree, node, &error));
    ASSERT_TRUE(error);
    EXPECT_NE(error->localizedDescription().find("nested deeper than"), std::string::npos);
}

TEST(ViewTree, LaysChildrenOutInAColumnInsideThePadding) {
    auto node = parse(R"({"type": "view", "props": {"style": {"padding": 10}}, "children": [
        {"type": "view", "props": {"style": {"height": 20}}},
        {"type": "view", "props": {"style": {"width": 50, "height": 30, "left": 5}}},
        {"type": "view", "props": {"style": {"position": "absolute", "left": 1, "top": 2, "width": 7, "height": 8}}},
        {"type": "image", "props": {"source": {"uri": "file:///x.png", "width": 16, "height": 12}}}
    ]})");
    // A width of 300 less 10 of padding on both sides leaves 280 for children that set none.
    // Heights add up to 20 + 30 + 12 = 62, and with the padding to 82; the absolute child adds
    // nothing.
    CGSize size = RCTLayoutViewTree(node, 300, std::nullopt);
    EXPECT_EQ(size, CGSizeMake(300, 20 + 30 + 12 + 2 * 10));
    EXPECT_EQ(node.children[0].frame, CGRectMake(10, 10, 280, 20));
    // Its left of 5 shifts it from the padding edge, 10 + 5 = 15, and it starts below the first
    // child, at 10 + 20 = 30.
    EXPECT_EQ(node.children[1].frame, CGRectMake(15, 30, 50, 30));
    // An absolute child is placed from the parent's corner, so the padding doesn't move it.
    EXPECT_EQ(node.children[2].frame, CGRectMake(1, 2, 7, 8));
    // The absolute child takes no room in the column, so this one starts at 10 + 20 + 30 = 60. The
    // image's height of 12 comes from its source, but its width is stretched to 280 and not kept
    // at 16.
    EXPECT_EQ(node.children[3].frame, CGRectMake(10, 60, 280, 12));

    // Without a width the content decides: the widest child plus the padding.
    size = RCTLayoutViewTree(node, std::nullopt, std::nullopt);
    // The second child reaches furthest, 5 + 50 = 55 against 16 for the image, which gives 75 with
    // the padding. The same node is laid out again, so results of an earlier pass must not affect
    // this one.
    EXPECT_EQ(size.width, 5 + 50 + 2 * 10);
    // A given height is exact.
    EXPECT_EQ(RCTLayoutViewTree(node, 300, 500), CGSizeMake(300, 500));
}

TEST(ViewTree, TextTakesItsMeasuredSizeAndScrollViewsTheirContent) {
    auto node = parse(R"({"type": "scrollView", "props": {"style": {"height": 40}}, "children": [
        {"type": "text", "props": {"text": "Hello", "style": {"fontSize": 20}}},
        {"type": "view", "props": {"style": {"height": 100}}}
    ]})");
    RCTLayoutViewTree(node, 200, std::nullopt);
    const auto& text = node.children[0].frame;
    // The exact height depends on the font's metrics, so it is only bounded: more than the font
    // size of 20, less than two such lines.
    EXPECT_GT(text.size.height, 20);
    EXPECT_LT(text.size.height, 40);
    EXPECT_EQ(node.frame.size, CGSizeMake(200, 40));
    // The frame keeps the given height of 40 while the content grows past it, to the text's height
    // plus 100. That difference is what can be scrolled.
    EXPECT_EQ(node.contentSize, CGSizeMake(200, text.size.height + 100));
}

}  // namespace
