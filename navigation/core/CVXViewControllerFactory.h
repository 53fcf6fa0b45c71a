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

    // The root controller of the tree; raises "UnknownControllerType" for a node of a type
    // no controller handles, anywhere in the tree.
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
    UIViewControllerPtr createComponent(const CVXLayoutNode& node);
    UIViewControllerPtr createExternalComponent(const CVXLayoutNode& node);
    UIViewControllerPtr createStack(const CVXLayoutNode& node);

    std::shared_ptr<CVXComponentViewCreator> creator_;
    std::shared_ptr<CVXExternalComponentStore> store_;
    std::shared_ptr<RCTHost> host_;
    std::shared_ptr<CVXReactComponentRegistry> componentRegistry_;
    std::shared_ptr<CVXEventEmitter> eventEmitter_;
    CVXNavigationOptionsPtr defaultOptions_;
};
