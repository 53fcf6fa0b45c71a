#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/RCTBridgeModule.h"

class UIView;

// Native views that scripts place in their view trees by component name. A view manager
// is a native module (registered with RCTRegisterViewManager) that makes the views of one
// component, applies a node's props to its view on every mount, finds its views by tag for
// its commands, and sends their events to the callbacks the node gives as props:
//
//   { type: 'RSSignatureView', props: { strokeColor: '#000000', onSaveEvent: (e) => ... } }
//
// A managed view stays across mounts (keeping its tag) while a node of its component stays
// at the same place in the tree, and is let go when the node leaves or the surface stops.
// Function props reach the native side as callback handles; dispatchEvent calls the one
// named by the event with the body and "target" (the view's tag).
class RCTViewManager : public RCTBridgeModule {
public:
    // A new view for a node of the component (main thread).
    virtual std::shared_ptr<UIView> view() = 0;
    // Applies a node's props (a map, callbacks as handles) to a view this manager made;
    // called on every mount (main thread).
    virtual void setProps(const std::shared_ptr<UIView>& view, const ScriptValue& props) {}
    // Views are main-thread work.
    dispatch_queue_t methodQueue() override;

    // Main thread: the mounted view with this tag that this manager made; nil when none is.
    std::shared_ptr<UIView> viewForTag(long tag) const;
    // Main thread: calls the script callback that the view's node gives under the prop
    // `eventName` with the body (a map) plus "target"; nothing when the node gives none.
    void dispatchEvent(const std::shared_ptr<UIView>& view, const std::string& eventName,
                       ScriptValue body) const;

    // Runtime internals (the presenter, main thread): the view was mounted with these props.
    void didMountView(const std::shared_ptr<UIView>& view, const ScriptValue& props);

private:
    struct Mounted {
        std::weak_ptr<UIView> view;
        ScriptValue props;
    };
    std::map<long, Mounted> mounted_;
};

// The component a manager class serves: the declared name, else the class name less a
// trailing "Manager".
std::string RCTViewManagerComponentName(const std::string& className, const std::string& declaredName = {});
// Registers the manager's module class (known to the scripts by its module name, for its
// commands) and the component it serves. Later registrations of the class do nothing.
void RCTRegisterViewManager(RCTModuleClass moduleClass, const std::string& componentName = {});
template <class T>
void RCTRegisterViewManager(const std::string& className, const std::string& componentName = {}) {
    RCTRegisterViewManager(RCTModuleClassOf<T>(className), componentName);
}
// The module name of the manager that serves a component; none when no manager does.
std::optional<std::string> RCTViewManagerModuleNameForComponent(const std::string& componentName);

// Where view events travel to the scripts: the prelude's listeners of this module name
// for "callback" ({scope, index, event}) and "release" ({scope}).
inline constexpr const char* RCTViewEventsModuleName = "RCTViewEvents";
// The marker a function prop becomes: { "__callback": { "scope": n, "index": i } }; a
// rendered tree with callbacks carries its scope as "__callbacks" at the root.
inline constexpr const char* RCTViewCallbackKey = "__callback";
inline constexpr const char* RCTViewCallbackScopeKey = "__callbacks";
