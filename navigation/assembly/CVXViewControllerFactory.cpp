/*
 * Builds a tree of view controllers from a layout tree by recursive descent, and turns the first
 * problem met into one error for the whole tree. A node first passes isBuildable, then fromNode
 * picks a create method by its type. Stacks, tabs, side menus and split views go through
 * containerOf, which looks for children, parses the node's own options and only then descends. The
 * methods share fault_: once it is set, null or empty results travel back up, and fromTree turns
 * the text into the caller's NSError. Since fromTree resets fault_, one build must end before the
 * next begins.
 */
#include "navigation/assembly/CVXViewControllerFactory.h"

#include "navigation/core/CVXErrorHandler.h"
#include "navigation/core/CVXExternalComponentStore.h"
#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/CVXLayoutNode.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/options/CVXRequiredOptions.h"
#include "navigation/options/OptionsParseContext.h"
#include "navigation/screens/CVXComponentPresenter.h"
#include "navigation/screens/CVXComponentViewController.h"
#include "navigation/screens/CVXExternalViewController.h"
#include "navigation/sidemenu/CVXSideMenuChildViewController.h"
#include "navigation/sidemenu/CVXSideMenuPresenter.h"
#include "navigation/sidemenu/CVXSideMenuViewController.h"
#include "navigation/splitview/CVXSplitViewController.h"
#include "navigation/splitview/CVXSplitViewControllerPresenter.h"
#include "navigation/stack/CVXStackController.h"
#include "navigation/stack/CVXStackPresenter.h"
#include "navigation/tabs/BottomTabPresenter.h"
#include "navigation/tabs/BottomTabsAppearancePresenter.h"
#include "navigation/tabs/BottomTabsAttachModeFactory.h"
#include "navigation/tabs/CVXBottomTabsController.h"
#include "navigation/tabs/CVXDotIndicatorPresenter.h"
#include "navigation/tabs/CVXTopTabsViewController.h"
#include "navigation/tabs/TabBarItemIOS15Creator.h"
#include "navigation/topbar/CVXButtonsPresenter.h"

namespace {

// What a child node is, for a message: its type, or what was sent in place of a node.
std::string nodeKind(const CVXLayoutNode& node) {
    if (!node.type().empty())
        return node.type();
    if (node.map().is_object())
        return "a map without a type";
    // Reached for a child that is no map at all, for instance a string or a null sent in the list;
    // the message then names the kind of value.
    return script::describeType(node.map());
}

// Commands answer the root's id and later ones find screens by theirs: a node without a
// usable one could be neither answered nor found.
std::optional<std::string> idFault(const CVXLayoutNode& node) {
    const ScriptValue* id = script::valueForKey(node.map(), "id");
    if (!id)
        return "id is missing";
    // A number is refused, not converted: an id of 7 fails here. The check also has to stand
    // before the string reference taken below, which is valid only for a string value.
    if (!id->is_string())
        return std::string("id must be a string, got ") + script::describeType(*id);
    if (id->get_ref<const std::string&>().empty())
        return "id is empty";
    return std::nullopt;
}

// The three wrapper types, without SideMenuRoot itself. The test serves both sides of one rule:
// fromNode refuses these types wherever it meets them, and createSideMenu refuses a child that is
// not one of them.
bool isSideMenuPart(const CVXLayoutNode& node) {
    return node.isSideMenuCenter() || node.isSideMenuLeft() || node.isSideMenuRight();
}

// Must list exactly the types that fromNode handles. That method ends in createSplitView without a
// test of its own, so a type added here without a branch there would be built as a split view.
bool isKnownType(const CVXLayoutNode& node) {
    return node.isComponent() || node.isStack() || node.isExternalComponent() || node.isTabs() ||
           node.isTopTabs() || node.isSideMenuRoot() || isSideMenuPart(node) || node.isSplitView();
}

}  // namespace

// The default options are not among the arguments: setDefaultOptions supplies them, and has to run
// before a build whose controllers should get them.
CVXViewControllerFactory::CVXViewControllerFactory(
    std::shared_ptr<CVXComponentViewCreator> creator, std::shared_ptr<CVXEventEmitter> eventEmitter,
    std::shared_ptr<CVXExternalComponentStore> store,
    std::shared_ptr<CVXReactComponentRegistry> componentRegistry, std::shared_ptr<RCTHost> host)
    : creator_(std::move(creator)),
      store_(std::move(store)),
      host_(std::move(host)),
      componentRegistry_(std::move(componentRegistry)),
      eventEmitter_(std::move(eventEmitter)) {}

std::vector<UIViewControllerPtr> CVXViewControllerFactory::createChildrenLayout(const ScriptValue& children,
                                                                                NSErrorPtr* error) {
    std::vector<UIViewControllerPtr> controllers;
    // Leaves `error` alone, just as an empty list does. A caller therefore tells a failure from
    // nothing to build by the error, not by the empty vector.
    if (!children.is_array())
        return controllers;
    for (const auto& child : children) {
        // One controller is added for each child built, so the size is also the index of the
        // current child: after two of them the next is "children[2]".
        auto vc = fromTree(child, "children[" + std::to_string(controllers.size()) + "]", error);
        // One bad child discards the siblings already built and ends the loop, so the caller gets
        // the whole list or nothing.
        if (!vc)
            return {};
        controllers.push_back(std::move(vc));
    }
    return controllers;
}

UIViewControllerPtr CVXViewControllerFactory::fromTree(const ScriptValue& json, NSErrorPtr* error) {
    return fromTree(json, "root", error);
}

UIViewControllerPtr CVXViewControllerFactory::fromTree(const ScriptValue& json, std::string position,
                                                       NSErrorPtr* error) {
    // A fault left set would make isBuildable refuse the very first node, so a tree has to start
    // without one.
    fault_.reset();
    auto vc = fromNode(*CVXLayoutNode::create(json, std::move(position)));
    // The fault decides, not the pointer. `error` is written only on this failing path, so a
    // caller that reads it afterwards must have set it to null beforehand.
    if (!fault_)
        return vc;
    if (error)
        *error = CVXErrorHandler::errorWithCode(CVXErrorCodeLayoutFailed, *fault_);
    fault_.reset();
    return nullptr;
}

// A second fault does not replace the first, which keeps the message at the place where the build
// stopped. A menu with id m1 and an empty list gives "SideMenuRoot 'm1': no centre to show".
// Returning nullptr_t lets callers write `return fail(...)` whatever pointer type they answer
// with.
std::nullptr_t CVXViewControllerFactory::fail(const CVXLayoutNode& node, const std::string& fault) {
    if (!fault_)
        fault_ = node.type() + " '" + node.nodeId() + "': " + fault;
    return nullptr;
}

// A missing list and an empty one both give the caller's message, while a value of another kind is
// reported by its kind. After true the node has at least one child, which createSideMenuChild
// relies on when it takes the front one.
bool CVXViewControllerFactory::hasChildren(const CVXLayoutNode& node, const std::string& whatIsMissing) {
    const ScriptValue* childMaps = script::valueForKey(node.map(), "children");
    if (childMaps && !childMaps->is_array())
        fail(node, std::string("children must be a list, got ") + script::describeType(*childMaps));
    else if (!childMaps || childMaps->empty())
        fail(node, whatIsMissing);
    return !fault_;
}

// The order of the tests sets which fault is reported: a node of unknown type that also lacks an
// id is reported for its type. The id message bypasses fail, whose prefix quotes the id, and names
// the node by position instead, as in "Component at root.children[1]: id is missing".
bool CVXViewControllerFactory::isBuildable(const CVXLayoutNode& node) {
    if (fault_)
        return false;
    // With the limit at 16, depth 16 still passes and depth 17 fails. The test comes before the
    // node's children are built, which is what ends the recursion.
    if (node.depth() > CVXMaxLayoutDepth)
        fail(node, "the layout is nested deeper than " + std::to_string(CVXMaxLayoutDepth) + " levels");
    else if (!isKnownType(node))
        fault_ = "Unknown controller type " + node.type();
    else if (auto fault = idFault(node))
        fault_ = node.type() + " at " + node.position() + ": " + *fault;
    return !fault_;
}

// Also the default child builder of containerOf, so this method and the create methods call each
// other down the tree.
UIViewControllerPtr CVXViewControllerFactory::fromNode(const CVXLayoutNode& node) {
    if (!isBuildable(node))
        return nullptr;
    if (node.isComponent())
        return createComponent(node);
    if (node.isStack())
        return createStack(node);
    if (node.isExternalComponent())
        return createExternalComponent(node);
    if (node.isTabs())
        return createBottomTabs(node);
    if (node.isTopTabs())
        return createTopTabs(node);
    if (node.isSideMenuRoot())
        return createSideMenu(node);
    // Anywhere else than under its side menu a wrapper would be a container that no command
    // can find its way through.
    if (isSideMenuPart(node))
        return fail(node,
                    "a side menu's part belongs directly under a SideMenuRoot, not at " + node.position());
    // isBuildable let only known types through and the branches above took the others, so a split
    // view is what remains.
    return createSplitView(node);
}

// `build` is fromNode, except under a side menu, where it is createSideMenuPart.
std::vector<UIViewControllerPtr> CVXViewControllerFactory::childrenOfNode(const CVXLayoutNode& node,
                                                                          NodeBuilder build) {
    std::vector<UIViewControllerPtr> controllers;
    for (const auto& child : node.childNodes()) {
        auto vc = (this->*build)(*child);
        // An empty vector stands for failure here. containerOf can read it that way because
        // hasChildren has already ruled out an empty list.
        if (!vc)
            return {};
        controllers.push_back(std::move(vc));
    }
    return controllers;
}

// The node's "data" → "options" map; none gives a tree whose values are all absent.
CVXNavigationOptionsPtr CVXViewControllerFactory::optionsOfNode(const CVXLayoutNode& node) {
    const ScriptValue* map = script::valueForKey(node.data(), "options");
    // Has to be a named local: it lives until the method returns and so spans the parse below,
    // while a temporary would be gone before the parse began.
    options_parse::ScreenScope screen(node.nodeId());
    auto options = map ? CVXNavigationOptions::create(map) : CVXNavigationOptions::create();
    // The defaults count for this check but are not in the result. The returned tree holds the
    // node's own options, and the controller receives the defaults separately.
    if (auto missing = missingRequiredOption(*options->withDefault(defaultOptions_)))
        return fail(node, *missing + " is missing");
    return options;
}

UIViewControllerPtr CVXViewControllerFactory::createComponent(const CVXLayoutNode& node) {
    auto layoutInfo = CVXLayoutInfo::create(node);
    auto options = optionsOfNode(node);
    if (!options)
        return nullptr;
    // Made anew for each controller: a presenter remembers a single bound controller, so one
    // shared between screens would serve only the last one bound.
    auto buttonsPresenter = std::make_shared<CVXButtonsPresenter>(componentRegistry_, eventEmitter_);
    auto presenter =
        std::make_shared<CVXComponentPresenter>(componentRegistry_, defaultOptions_, buttonsPresenter);
    return CVXComponentViewController::create(layoutInfo, creator_, eventEmitter_, presenter, options,
                                              defaultOptions_);
}

UIViewControllerPtr CVXViewControllerFactory::createExternalComponent(const CVXLayoutNode& node) {
    auto layoutInfo = CVXLayoutInfo::create(node);
    auto options = optionsOfNode(node);
    if (!options)
        return nullptr;
    auto buttonsPresenter = std::make_shared<CVXButtonsPresenter>(componentRegistry_, eventEmitter_);
    auto presenter =
        std::make_shared<CVXComponentPresenter>(componentRegistry_, defaultOptions_, buttonsPresenter);
    // A name nobody registered would show an empty screen that the scripts cannot tell
    // from a real one: the command fails instead.
    auto wrapped = store_ ? store_->getExternalHostComponent(*layoutInfo, host_) : nullptr;
    // A factory without a store ends here too, with the same message as an unknown name. fault_
    // can be assigned directly, because isBuildable and the options check have passed and no
    // earlier fault can be lost.
    if (!wrapped) {
        fault_ = "No external component is registered under the name '" + layoutInfo->name + "'";
        return nullptr;
    }
    return CVXExternalViewController::create(layoutInfo, eventEmitter_, presenter, options, defaultOptions_,
                                             wrapped);
}

// Does not stop at a fault: the options are then null in the returned parts, and both callers test
// them before they build a child.
CVXLayoutParts CVXViewControllerFactory::partsOf(const CVXLayoutNode& node,
                                                 std::shared_ptr<CVXBasePresenter> presenter) {
    return {CVXLayoutInfo::create(node), creator_,     optionsOfNode(node), defaultOptions_,
            std::move(presenter),        eventEmitter_};
}

std::optional<CVXViewControllerFactory::Container> CVXViewControllerFactory::containerOf(
    const CVXLayoutNode& node, const std::string& whatIsMissing, std::shared_ptr<CVXBasePresenter> presenter,
    NodeBuilder buildChild) {
    // The checks run from the outside in: the node's list, its own options, then the subtree. A
    // container that lacks a required option is thus reported before any fault of its descendants,
    // and its children are not built.
    if (!hasChildren(node, whatIsMissing))
        return std::nullopt;
    auto parts = partsOf(node, std::move(presenter));
    auto children = parts.options ? childrenOfNode(node, buildChild) : std::vector<UIViewControllerPtr>();
    if (children.empty())
        return std::nullopt;
    return Container{std::move(parts), std::move(children)};
}

UIViewControllerPtr CVXViewControllerFactory::createStack(const CVXLayoutNode& node) {
    auto stack = containerOf(node, "no children to show",
                             std::make_shared<CVXStackPresenter>(componentRegistry_, defaultOptions_));
    // Null needs no message here: containerOf has recorded the fault by the time it returns
    // nothing.
    return stack ? CVXStackController::create(std::move(stack->parts), stack->children) : nullptr;
}

UIViewControllerPtr CVXViewControllerFactory::createBottomTabs(const CVXLayoutNode& node) {
    auto tabs = containerOf(node, "no tabs to show",
                            std::make_shared<BottomTabsAppearancePresenter>(defaultOptions_));
    if (!tabs)
        return nullptr;
    auto tabPresenter =
        std::make_shared<BottomTabPresenter>(defaultOptions_, std::make_shared<TabBarItemIOS15Creator>());
    auto dotPresenter = std::make_shared<CVXDotIndicatorPresenter>(defaultOptions_);
    // Reads the options out of the parts, so it has to come before the call below, which moves the
    // parts away.
    auto attacher = BottomTabsAttachModeFactory(defaultOptions_).fromOptions(tabs->parts.options);
    return CVXBottomTabsController::create(std::move(tabs->parts), tabs->children, tabPresenter, dotPresenter,
                                           attacher);
}

UIViewControllerPtr CVXViewControllerFactory::createTopTabs(const CVXLayoutNode& node) {
    // Top tabs get the base presenter itself, so their options have only the effects implemented
    // there.
    auto tabs = containerOf(node, "no tabs to show", std::make_shared<CVXBasePresenter>(defaultOptions_));
    return tabs ? CVXTopTabsViewController::create(std::move(tabs->parts), tabs->children) : nullptr;
}

UIViewControllerPtr CVXViewControllerFactory::createSideMenu(const CVXLayoutNode& node) {
    // Only wrappers may sit under a side menu; anything else would be dropped by the drawer.
    for (const auto& child : node.childNodes()) {
        // Looks at the whole list before the first wrapper is built. The fault names the menu,
        // since the wrong child may have neither a type nor an id to be named by.
        if (!isSideMenuPart(*child)) {
            return fail(
                node, "a side menu takes only SideMenuCenter, SideMenuLeft and SideMenuRight children, got " +
                          nodeKind(*child));
        }
    }
    // The builder has to be createSideMenuPart, because the default, fromNode, refuses wrappers.
    auto menu =
        containerOf(node, "no centre to show", std::make_shared<CVXSideMenuPresenter>(defaultOptions_),
                    &CVXViewControllerFactory::createSideMenuPart);
    if (!menu)
        return nullptr;
    auto sideMenu = CVXSideMenuViewController::create(std::move(menu->parts), menu->children);
    // A menu with nothing but a SideMenuLeft child passes the test for an empty list, so the
    // centre is looked for once the menu is put together.
    if (!sideMenu->center())
        return fail(node, "no SideMenuCenter child");
    return sideMenu;
}

UIViewControllerPtr CVXViewControllerFactory::createSideMenuPart(const CVXLayoutNode& node) {
    // Wrappers do not come through fromNode, so its check is repeated here; without it their depth
    // and id would go untested.
    if (!isBuildable(node))
        return nullptr;
    if (node.isSideMenuLeft())
        return createSideMenuChild(node, CVXSideMenuChildTypeLeft);
    if (node.isSideMenuRight())
        return createSideMenuChild(node, CVXSideMenuChildTypeRight);
    // createSideMenu admitted only the three wrapper types, so this one is the centre.
    return createSideMenuChild(node, CVXSideMenuChildTypeCenter);
}

UIViewControllerPtr CVXViewControllerFactory::createSideMenuChild(const CVXLayoutNode& node, long type) {
    if (!hasChildren(node, "no child to wrap"))
        return nullptr;
    auto parts = partsOf(node, std::make_shared<CVXBasePresenter>(defaultOptions_));
    // Later children are not built. The first goes through fromNode, so a stack or tabs may sit
    // here, while a wrapper inside a wrapper is refused.
    auto child = parts.options ? fromNode(*node.childNodes().front()) : nullptr;
    if (!child)
        return nullptr;
    return CVXSideMenuChildViewController::create(std::move(parts), child,
                                                  static_cast<CVXSideMenuChildType>(type));
}

UIViewControllerPtr CVXViewControllerFactory::createSplitView(const CVXLayoutNode& node) {
    // Columns are ordinary nodes built by fromNode, and reach the controller in the order of the
    // list.
    auto split = containerOf(node, "no columns to show",
                             std::make_shared<CVXSplitViewControllerPresenter>(defaultOptions_));
    return split ? CVXSplitViewController::create(std::move(split->parts), split->children) : nullptr;
}
