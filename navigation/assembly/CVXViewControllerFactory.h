#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "navigation/core/CVXLayoutParts.h"
#include "navigation/core/CVXLayoutProtocol.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/ScriptValue.h"

class CVXBasePresenter;
class CVXComponentViewCreator;
class CVXEventEmitter;
class CVXExternalComponentStore;
class CVXLayoutNode;
class CVXReactComponentRegistry;
class RCTHost;

// How many levels of controllers a layout may nest, counted from the window's root once it
// is in place. Deep enough for any real app (side menu, tabs, stack, screen are four);
// building, rendering and finding controllers walk the tree level by level, so a hostile
// layout must not choose its depth.
inline constexpr int CVXMaxLayoutDepth = 16;

// Turns the layout trees the scripts send into controller trees: every controller gets
// its parsed options, its layout info, a presenter of its kind, the factory's event
// emitter and the default options in force when it is made. Children are built first,
// depth first, so a container receives a finished subtree. Main thread.
class CVXViewControllerFactory : public NSObject {
public:
    CVXViewControllerFactory(std::shared_ptr<CVXComponentViewCreator> creator,
                             std::shared_ptr<CVXEventEmitter> eventEmitter,
                             std::shared_ptr<CVXExternalComponentStore> store,
                             std::shared_ptr<CVXReactComponentRegistry> componentRegistry,
                             std::shared_ptr<RCTHost> host);

    // The root controller of the tree. A script's layout that no screen could show gives no
    // controller and, in `error`, the failure with which its command rejects
    // (CVXErrorDomain, CVXErrorCodeLayoutFailed, the fault as failure reason), found before
    // any controller of the tree is visible: a node of a type no controller handles ("Unknown
    // controller type T"), a node without a non-empty string id (named by its type and
    // position, "Component at root.children[1]"), a side menu's part anywhere but directly
    // under its side menu, an external component nobody registered, a tree nested deeper
    // than CVXMaxLayoutDepth, a container without a list of children (a side menu also
    // without a centre), or a node whose options (with the default options) lack one that
    // showing it needs (CVXRequiredOptions.h); anywhere in the tree, naming the node.
    UIViewControllerPtr createLayout(const ScriptValue& layout, NSErrorPtr* error = nullptr) {
        return fromTree(layout, error);
    }
    // One tree per map, in order; anything but an array gives none. A layout that cannot
    // be built gives none, with the error of the first that could not (its position is
    // "children[i]").
    std::vector<UIViewControllerPtr> createChildrenLayout(const ScriptValue& children,
                                                          NSErrorPtr* error = nullptr);
    UIViewControllerPtr fromTree(const ScriptValue& json, NSErrorPtr* error = nullptr);

    // Controllers made afterwards get these; earlier ones keep theirs.
    void setDefaultOptions(CVXNavigationOptionsPtr defaultOptions) {
        defaultOptions_ = std::move(defaultOptions);
    }
    const CVXNavigationOptionsPtr& defaultOptions() const { return defaultOptions_; }
    const std::shared_ptr<CVXEventEmitter>& eventEmitter() const { return eventEmitter_; }
    void setEventEmitter(std::shared_ptr<CVXEventEmitter> emitter) { eventEmitter_ = std::move(emitter); }
    const std::shared_ptr<CVXComponentViewCreator>& creator() const { return creator_; }
    const std::shared_ptr<CVXExternalComponentStore>& store() const { return store_; }
    const std::shared_ptr<CVXReactComponentRegistry>& componentRegistry() const { return componentRegistry_; }
    const std::shared_ptr<RCTHost>& host() const { return host_; }

private:
    using NodeBuilder = UIViewControllerPtr (CVXViewControllerFactory::*)(const CVXLayoutNode&);

    UIViewControllerPtr fromTree(const ScriptValue& json, std::string position, NSErrorPtr* error);
    // What any node must be, whatever its type: not too deep, with an id. Records the fault.
    bool isBuildable(const CVXLayoutNode& node);
    // Each of these answers null once the build has a fault (the first one found stays).
    UIViewControllerPtr fromNode(const CVXLayoutNode& node);
    std::vector<UIViewControllerPtr> childrenOfNode(const CVXLayoutNode& node, NodeBuilder build);
    // The node's options, checked against what showing it needs.
    CVXNavigationOptionsPtr optionsOfNode(const CVXLayoutNode& node);
    // What a controller of the node is made with; null options after a fault.
    CVXLayoutParts partsOf(const CVXLayoutNode& node, std::shared_ptr<CVXBasePresenter> presenter);
    struct Container {
        CVXLayoutParts parts;
        std::vector<UIViewControllerPtr> children;
    };
    // The parts and the built children of a container node; none after a fault.
    std::optional<Container> containerOf(const CVXLayoutNode& node, const std::string& whatIsMissing,
                                         std::shared_ptr<CVXBasePresenter> presenter,
                                         NodeBuilder buildChild = &CVXViewControllerFactory::fromNode);
    UIViewControllerPtr createComponent(const CVXLayoutNode& node);
    UIViewControllerPtr createExternalComponent(const CVXLayoutNode& node);
    UIViewControllerPtr createStack(const CVXLayoutNode& node);
    UIViewControllerPtr createBottomTabs(const CVXLayoutNode& node);
    UIViewControllerPtr createTopTabs(const CVXLayoutNode& node);
    UIViewControllerPtr createSideMenu(const CVXLayoutNode& node);
    // A child of a side menu: the wrapper of its centre or of one of its sides. The only way
    // a wrapper node is built.
    UIViewControllerPtr createSideMenuPart(const CVXLayoutNode& node);
    // `type` is a CVXSideMenuChildType; the wrapper takes the node's first child.
    UIViewControllerPtr createSideMenuChild(const CVXLayoutNode& node, long type);
    UIViewControllerPtr createSplitView(const CVXLayoutNode& node);
    // Records the fault (naming the node) when it is the build's first; answers null.
    std::nullptr_t fail(const CVXLayoutNode& node, const std::string& fault);
    // A container without a child would have nothing to show and never become ready.
    bool hasChildren(const CVXLayoutNode& node, const std::string& whatIsMissing);

    std::shared_ptr<CVXComponentViewCreator> creator_;
    std::shared_ptr<CVXExternalComponentStore> store_;
    std::shared_ptr<RCTHost> host_;
    std::shared_ptr<CVXReactComponentRegistry> componentRegistry_;
    std::shared_ptr<CVXEventEmitter> eventEmitter_;
    CVXNavigationOptionsPtr defaultOptions_;
    // What the tree being built cannot be shown for.
    std::optional<std::string> fault_;
};
