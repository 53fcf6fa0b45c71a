/*
 * Tracks the views that managers have mounted and routes their events to script callbacks, and
 * keeps the process-wide table from component names to manager modules. didMountView records a
 * view with its latest props; viewForTag and dispatchEvent then work from that record. The table
 * has its own mutex, while the mounted views have none and rely on the main thread.
 */
#include "platform/runtime/RCTViewManager.h"

#include <mutex>

#include "platform/runtime/RCTInstance.h"
#include "platform/runtime/RCTLog.h"
#include "platform/uikit/UIView.h"

namespace {

std::mutex& componentsMutex() {
    // Allocated once and not freed, so that registrations during static initialization and lookups
    // during exit find it alive.
    static auto* mutex = new std::mutex;
    return *mutex;
}
// Component name → the manager's module name.
std::map<std::string, std::string>& components() {
    static auto* table = new std::map<std::string, std::string>;
    return *table;
}

}  // namespace

dispatch_queue_t RCTViewManager::methodQueue() {
    return dispatch_get_main_queue();
}

std::shared_ptr<UIView> RCTViewManager::viewForTag(long tag) const {
    auto found = mounted_.find(tag);
    if (found == mounted_.end())
        return nullptr;
    auto view = found->second.view.lock();
    // The tag is compared again because a view's tag can be changed after it was mounted.
    return view && view->tag() == tag ? view : nullptr;
}

void RCTViewManager::didMountView(const std::shared_ptr<UIView>& view, const ScriptValue& props) {
    // Views that went away leave their entries; they go whenever another view mounts.
    std::erase_if(mounted_, [](const auto& entry) { return entry.second.view.expired(); });
    // Stored before setProps runs, so an event sent from inside setProps already finds the new
    // callbacks.
    mounted_[view->tag()] = Mounted{view, props};
    setProps(view, props);
}

void RCTViewManager::dispatchEvent(const std::shared_ptr<UIView>& view, const std::string& eventName,
                                   ScriptValue body) const {
    if (!view)
        return;
    auto found = mounted_.find(view->tag());
    // The tag alone is not enough: a different view carrying the same tag must not reach this
    // node's callbacks.
    if (found == mounted_.end() || found->second.view.lock() != view)
        return;
    const auto* handler = script::dictionaryForKey(found->second.props, eventName);
    const auto* handle = handler ? script::dictionaryForKey(*handler, RCTViewCallbackKey) : nullptr;
    auto instance = this->instance();
    if (!handle || !instance)
        return;
    if (!body.is_object())
        body = ScriptValue::object();
    // Set last, so it replaces a "target" that the body brought along.
    body["target"] = view->tag();
    instance->emitEvent(
        RCTViewEventsModuleName, "callback",
        {{"scope", handle->value("scope", 0)}, {"index", handle->value("index", 0)}, {"event", body}});
}

std::string RCTViewManagerComponentName(const std::string& className, const std::string& declaredName) {
    if (!declaredName.empty())
        return declaredName;
    const std::string suffix = "Manager";
    // The strict comparison keeps a class named just "Manager" from ending up with an empty
    // component name; "RSSignatureViewManager" gives "RSSignatureView".
    if (className.size() > suffix.size() && className.ends_with(suffix))
        return className.substr(0, className.size() - suffix.size());
    return className;
}

void RCTRegisterViewManager(RCTModuleClass moduleClass, const std::string& componentName) {
    std::string component = RCTViewManagerComponentName(moduleClass.className, componentName);
    // Both names are taken before the class is moved into the module registry below.
    std::string moduleName = moduleClass.moduleName();
    RCTRegisterModule(std::move(moduleClass));
    std::lock_guard lock(componentsMutex());
    // emplace leaves an existing entry alone, so the first manager registered for a component
    // keeps it.
    components().emplace(component, moduleName);
}

std::optional<std::string> RCTViewManagerModuleNameForComponent(const std::string& componentName) {
    std::lock_guard lock(componentsMutex());
    auto found = components().find(componentName);
    if (found == components().end())
        return std::nullopt;
    return found->second;
}
