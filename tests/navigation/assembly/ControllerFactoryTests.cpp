/*
 * Checks how a layout sent by the script becomes a tree of view controllers, and how a bad layout
 * is refused. The tests write layouts as nested script values, pass them to one factory and look
 * at the result through the layout protocol: identity, options, defaults, emitter and children. A
 * fault at whatever depth the cases place it costs the whole tree: the factory returns nothing and
 * fills in an error that names the cause. The failure helper then builds a good layout with the
 * same factory, so state left behind by a failure would show.
 */
#include <gtest/gtest.h>

#include "navigation/assembly/CVXReactRootViewCreator.h"
#include "navigation/assembly/CVXViewControllerFactory.h"
#include "navigation/core/CVXErrorHandler.h"
#include "navigation/core/CVXEventEmitter.h"
#include "navigation/core/CVXExternalComponentStore.h"
#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/CVXReactComponentRegistry.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/screens/CVXComponentViewController.h"
#include "navigation/screens/CVXExternalViewController.h"
#include "navigation/stack/CVXStackController.h"

namespace {

// Every component made here has the same name, so tests tell them apart by id. The options sit
// inside the data map, next to the name.
ScriptValue component(const std::string& id, const ScriptValue& options = ScriptValue::object()) {
    return {{"type", "Component"}, {"id", id}, {"data", {{"name", "Screen"}, {"options", options}}}};
}

// The children key is present even for an empty list. That differs from a stack with no such key,
// which the fault cases write out by hand.
ScriptValue stack(const std::string& id, const std::vector<ScriptValue>& children) {
    return {{"type", "Stack"}, {"id", id}, {"data", ScriptValue::object()}, {"children", children}};
}

class ControllerFactory : public testing::Test {
protected:
    // The creator is shared by the factory and the component registry, and the emitter by the
    // creator and the factory. The fixture keeps the emitter and the store so that tests can
    // compare the first by identity and register components in the second after the factory
    // exists.
    void SetUp() override {
        emitter = std::make_shared<CVXEventEmitter>();
        auto creator = std::make_shared<CVXReactRootViewCreator>(nullptr, emitter);
        store = std::make_shared<CVXExternalComponentStore>();
        factory = std::make_shared<CVXViewControllerFactory>(
            creator, emitter, store, std::make_shared<CVXReactComponentRegistry>(creator), nullptr);
    }

    std::string build(const ScriptValue& layout) { return factory->createLayout(layout)->className(); }

    // The layout gives no controller and the error its command rejects with.
    void expectLayoutFailure(const ScriptValue& layout, const std::string& reason) {
        // The error starts out empty, so a value found after the call was set by this build. The
        // returned pointer must be null as well: no partial tree comes back with the error.
        NSErrorPtr error;
        EXPECT_EQ(factory->createLayout(layout, &error), nullptr);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), CVXErrorDomain);
        EXPECT_EQ(error->code(), CVXErrorCodeLayoutFailed);
        EXPECT_EQ(error->localizedFailureReason(), reason);
        // A fresh error variable on the same factory. If the factory remembered the earlier fault,
        // this good layout would fail or report it again.
        NSErrorPtr none;
        EXPECT_TRUE(factory->createLayout(component("fine"), &none));
        EXPECT_FALSE(none) << "a later build starts without the fault";
    }

    std::shared_ptr<CVXEventEmitter> emitter;
    std::shared_ptr<CVXExternalComponentStore> store;
    std::shared_ptr<CVXViewControllerFactory> factory;
};

// Falls back to a fixed text for a controller without layout info, so a comparison fails with a
// readable message instead of a crash on a null pointer.
std::string componentId(const UIViewControllerPtr& vc) {
    auto info = LayoutProtocol::layoutInfo(vc);
    return info ? info->componentId : "(none)";
}

}  // namespace

TEST_F(ControllerFactory, BuildsEachKnownNodeTypeWithItsLayoutInfoPresenterAndEmitter) {
    // The registered callback hands out this one controller, so the test can check by identity
    // that the wrapper holds what the callback returned. It captures by reference, which works
    // because the callback is run while these locals still exist.
    auto external = std::make_shared<UIViewController>();
    ScriptValue passedProps;
    store->registerExternalHostComponent("Native",
                                         [&](const ScriptValue& props, const std::shared_ptr<RCTHost>&) {
                                             passedProps = props;
                                             return external;
                                         });

    auto screen = factory->createLayout(component("c1", {{"topBar", {{"title", {{"text", "One"}}}}}}));
    ASSERT_TRUE(std::dynamic_pointer_cast<CVXComponentViewController>(screen));
    EXPECT_EQ(componentId(screen), "c1");
    EXPECT_EQ(LayoutProtocol::layoutInfo(screen)->name, "Screen");
    EXPECT_EQ(LayoutProtocol::options(screen)->topBar->title->text->get(), "One");
    auto adopter = LayoutProtocol::adopter(screen);
    EXPECT_TRUE(adopter->presenter());
    EXPECT_EQ(adopter->eventEmitter(), emitter);

    auto nativeScreen = factory->createLayout({{"type", "ExternalComponent"},
                                               {"id", "e1"},
                                               {"data", {{"name", "Native"}, {"passProps", {{"a", 1}}}}}});
    // The foreign controller is not returned directly. The factory puts it inside a wrapper, and
    // the layout's passProps reach the callback unchanged.
    auto wrapper = std::dynamic_pointer_cast<CVXExternalViewController>(nativeScreen);
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->boundViewController(), external);
    EXPECT_EQ(passedProps, ScriptValue({{"a", 1}}));

    auto built = factory->createLayout(stack("s1", {component("a"), component("b"), component("c")}));
    auto stackController = std::dynamic_pointer_cast<CVXStackController>(built);
    ASSERT_TRUE(stackController);
    EXPECT_EQ(componentId(built), "s1");
    // The ids are collected in the order the stack holds its children, so a reversed or reshuffled
    // list fails, not just a missing child.
    std::vector<std::string> ids;
    for (auto& child : stackController->viewControllers()) ids.push_back(componentId(child));
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(LayoutProtocol::adopter(built)->creator());
}

TEST_F(ControllerFactory, ANodeOfAnUnknownTypeRaisesWhereverItIs) {
    struct Case {
        const char* what;
        ScriptValue layout;
        const char* reason;
    };
    // Types are compared with their case, so a lower-case component is unknown. A node without a
    // type, or a value that is not a map at all, gives the same message with nothing after the
    // last space. For nested nodes the message names the inner type, not the stack around it.
    const Case cases[] = {
        {"root", ScriptValue{{"type", "Carousel"}, {"id", "x"}}, "Unknown controller type Carousel"},
        {"child of a stack", stack("s", {component("a"), ScriptValue{{"type", "Sheet"}, {"id", "y"}}}),
         "Unknown controller type Sheet"},
        {"grandchild", stack("s", {stack("t", {ScriptValue{{"type", "component"}, {"id", "z"}}})}),
         "Unknown controller type component"},
        {"no type", ScriptValue{{"id", "n"}}, "Unknown controller type "},
        {"not a map", ScriptValue("Component"), "Unknown controller type "},
        // Known to the engine, but their containers come with later work.
        {"drawer", ScriptValue{{"type", "Drawer"}, {"id", "t"}}, "Unknown controller type Drawer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectLayoutFailure(c.layout, c.reason);
    }
}

TEST_F(ControllerFactory, AnExternalComponentNobodyRegisteredRaisesNamingIt) {
    // The type is known here and the lookup in the store is what fails, so the message quotes the
    // component's name instead of its type.
    expectLayoutFailure({{"type", "ExternalComponent"}, {"id", "e"}, {"data", {{"name", "Camera"}}}},
                        "No external component is registered under the name 'Camera'");
}

TEST_F(ControllerFactory, DefaultOptionsReachOnlyControllersMadeAfterThem) {
    // Built before the defaults are set, and from a node with no data at all, which is still a
    // valid component.
    auto before = factory->createLayout({{"type", "Component"}, {"id", "before"}});
    auto defaults = CVXNavigationOptions::create(ScriptValue{{"topBar", {{"title", {{"text", "Default"}}}}}});
    factory->setDefaultOptions(defaults);
    auto after = factory->createLayout({{"type", "Component"}, {"id", "after"}});
    auto afterStack = factory->createLayout(stack("s", {component("inner")}));

    // Setting defaults does not go back to controllers that already exist. Later ones share the
    // very object that was set, down to the child inside the stack, so the comparisons are between
    // pointers and not contents.
    EXPECT_EQ(LayoutProtocol::adopter(before)->defaultOptions(), nullptr);
    EXPECT_EQ(LayoutProtocol::adopter(after)->defaultOptions(), defaults);
    EXPECT_EQ(LayoutProtocol::adopter(afterStack)->defaultOptions(), defaults);
    EXPECT_EQ(LayoutProtocol::adopter(afterStack->childViewControllers().at(0))->defaultOptions(), defaults);
    // A node without options has a tree whose values are all absent.
    EXPECT_FALSE(LayoutProtocol::options(after)->topBar->title->text->hasValue());
    // Defaults are merged in when options are resolved. The controller's own tree stays without a
    // title, as the check before shows, and the resolved tree fills the gap with the default.
    EXPECT_EQ(LayoutProtocol::resolveOptionsWithDefault(after)->topBar->title->text->get(), "Default");
}

TEST_F(ControllerFactory, ChildrenLayoutKeepsTheOrderAndTakesOnlyArrays) {
    auto children = factory->createChildrenLayout(ScriptValue::array({component("x"), component("y")}));
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(componentId(children[0]), "x");
    EXPECT_EQ(componentId(children[1]), "y");
    // An empty array and a map both give an empty result, so a caller cannot tell the two apart
    // from the list alone.
    EXPECT_TRUE(factory->createChildrenLayout(ScriptValue::array()).empty());
    EXPECT_TRUE(factory->createChildrenLayout(ScriptValue::object()).empty());
}

TEST_F(ControllerFactory, ALayoutNoScreenCouldShowRaisesNamingTheNodeAndTheFault) {
    // Counts the leaf as the first level: nested(1) is just the leaf, and nested(3) is stack s2
    // around stack s1 around the leaf. The outermost stack therefore has the highest number.
    auto nested = [](int levels) {
        ScriptValue layout = component("leaf");
        for (int i = 1; i < levels; ++i) layout = stack("s" + std::to_string(i), {layout});
        return layout;
    };
    // Replaces the whole options value of the node, so whatever the node was made with is gone. It
    // works for a stack too, because the helper above gives stacks a data map.
    auto withOptions = [](ScriptValue layout, const ScriptValue& options) {
        layout["data"]["options"] = options;
        return layout;
    };
    // The extra pair of braces matters: it makes rightButtons a list holding one map, which is why
    // the expected message speaks of index 0.
    const ScriptValue buttonWithoutId = {{"topBar", {{"rightButtons", {{{"text", "Go"}}}}}}};
    struct Case {
        const char* what;
        ScriptValue layout;
        const char* reason;
    };
    // Messages begin with the type and id of the node at fault, followed by the problem or by the
    // path to the missing option. With an empty stack t inside s, the message names t. In the
    // depth case there are 16 stacks around the leaf, so the leaf is the 17th level and is the
    // node named.
    const Case cases[] = {
        {"a stack with an empty list", stack("s", {}), "Stack 's': no children to show"},
        {"a stack without children", ScriptValue{{"type", "Stack"}, {"id", "s"}},
         "Stack 's': no children to show"},
        {"children that are not a list",
         ScriptValue{{"type", "Stack"}, {"id", "s"}, {"children", {{"a", component("c")}}}},
         "Stack 's': children must be a list, got a map"},
        {"an empty stack deeper down", stack("s", {stack("t", {})}), "Stack 't': no children to show"},
        {"a bar button without an id", stack("s", {withOptions(component("c"), buttonWithoutId)}),
         "Component 'c': topBar.rightButtons[0].id is missing"},
        {"a button component without its id",
         withOptions(component("c"),
                     {{"topBar", {{"leftButtons", {{{"id", "b"}, {"component", {{"name", "Button"}}}}}}}}}),
         "Component 'c': topBar.leftButtons[0].component.componentId is missing"},
        {"a title component without its id",
         withOptions(stack("s", {component("c")}),
                     {{"topBar", {{"title", {{"component", {{"name", "T"}}}}}}}}),
         "Stack 's': topBar.title.component.componentId is missing"},
        {"one level too deep", nested(CVXMaxLayoutDepth + 1),
         "Component 'leaf': the layout is nested deeper than 16 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectLayoutFailure(c.layout, c.reason);
        // The same as one of a list of children: none of the list is built.
        NSErrorPtr error;
        // The valid sibling comes first, so a version that built children one by one and kept the
        // good ones would return one entry and fail here.
        EXPECT_TRUE(
            factory->createChildrenLayout(ScriptValue::array({component("ok"), c.layout}), &error).empty());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->localizedFailureReason(), c.reason);
    }

    // Fifteen stacks and the leaf make exactly 16 levels. Together with the failing case above,
    // this fixes the limit as inclusive.
    EXPECT_TRUE(factory->createLayout(nested(CVXMaxLayoutDepth))) << "at the limit";
}
