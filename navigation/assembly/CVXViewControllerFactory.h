#pragma once

#include <memory>
#include <vector>

#include "navigation/core/CVXLayoutProtocol.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/ScriptValue.h"

class CVXComponentViewCreator;
class CVXEventEmitter;
class CVXExternalComponentStore;
class CVXLayoutNode;
class CVXReactComponentRegistry;
class RCTHost;

// The exception a layout node of a type that no controller handles raises.
inline const char* const CVXUnknownControllerTypeException = "UnknownControllerType";
// The exception an "ExternalComponent" node raises when no creator has its name.
inline const char* const CVXUnknownExternalComponentException = "UnknownExternalComponent";
// The exception a layout raises that no screen could show as it is: nested too deep, a
// stack without children, options that showing a screen needs and lacks.
inline const char* const CVXInvalidLayoutException = "InvalidLayout";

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

    // The root controller of the tree. Raises, before it makes any controller of the tree
    // visible, "UnknownControllerType" for a node of a type no controller handles and
    // "InvalidLayout" for a tree nested deeper than CVXMaxLayoutDepth, a container without a
    // list of children (a side menu also without a centre), or a node whose options (with the default
    // options) lack one that showing it needs (CVXRequiredOptions.h); anywhere in the tree, naming the fault.
    UIViewControllerPtr createLayout(const ScriptValue& layout) { return fromTree(layout); }
    // One tree per map, in order; anything but an array gives none.
    std::vector<UIViewControllerPtr> createChildrenLayout(const ScriptValue& children);
    UIViewControllerPtr fromTree(const ScriptValue& json);
    std::vector<UIViewControllerPtr> extractChildrenViewControllersFromNode(const CVXLayoutNode& node);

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
    UIViewControllerPtr fromNode(const CVXLayoutNode& node);
    // The node's options, checked against what showing it needs.
    CVXNavigationOptionsPtr optionsOfNode(const CVXLayoutNode& node) const;
    UIViewControllerPtr createComponent(const CVXLayoutNode& node);
    UIViewControllerPtr createExternalComponent(const CVXLayoutNode& node);
    UIViewControllerPtr createStack(const CVXLayoutNode& node);
    UIViewControllerPtr createBottomTabs(const CVXLayoutNode& node);
    UIViewControllerPtr createTopTabs(const CVXLayoutNode& node);
    UIViewControllerPtr createSideMenu(const CVXLayoutNode& node);
    // `type` is a CVXSideMenuChildType; the wrapper takes the node's first child.
    UIViewControllerPtr createSideMenuChild(const CVXLayoutNode& node, long type);
    UIViewControllerPtr createSplitView(const CVXLayoutNode& node);

    std::shared_ptr<CVXComponentViewCreator> creator_;
    std::shared_ptr<CVXExternalComponentStore> store_;
    std::shared_ptr<RCTHost> host_;
    std::shared_ptr<CVXReactComponentRegistry> componentRegistry_;
    std::shared_ptr<CVXEventEmitter> eventEmitter_;
    CVXNavigationOptionsPtr defaultOptions_;
};
