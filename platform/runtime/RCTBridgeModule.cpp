/*
 * Keeps the process-wide list of module classes and the parts of a module that need no template:
 * its name, its default queue and its way to mounted views. Classes enter the list through
 * RCTRegisterModule(), often while static objects are still being set up, and readers take a copy
 * of it. A module made from an entry gets its name and instance through attach(), and
 * methodQueue() and viewForReactTag() build on these.
 */
#include "platform/runtime/RCTBridgeModule.h"

#include <mutex>

#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTInstance.h"
#include "platform/runtime/RCTLog.h"
#include "platform/runtime/RCTSurfacePresenter.h"

const char* RCTMethodKindName(RCTMethodKind kind) {
    switch (kind) {
        case RCTMethodKind::Void:
            return "void";
        case RCTMethodKind::Promise:
            return "promise";
        case RCTMethodKind::Callback:
            return "callback";
        case RCTMethodKind::Sync:
            return "sync";
    }
    return "void";
}

NSErrorPtr rct_detail::argumentError(const std::string& description) {
    return NSError::errorWithDomain(RCTArgumentErrorDomain, 1, {{NSLocalizedDescriptionKey, description}});
}

void RCTMethodExporter::add(RCTMethodInfo info) {
    // A method exported twice under one name keeps its place in the table and takes the later
    // definition, so names stay unique.
    for (auto& existing : methods_) {
        if (existing.name == info.name) {
            existing = std::move(info);
            return;
        }
    }
    methods_.push_back(std::move(info));
}

dispatch_queue_t RCTJSThread() {
    // Never runs anything: only compared against.
    static auto* queue = new dispatch_queue_t(dispatch_queue_create("script thread"));
    return *queue;
}

dispatch_queue_t RCTBridgeModule::methodQueue() {
    // Made at the first request, because the label uses the name set by attach(): a module
    // "Appearance" gets "AppearanceQueue".
    if (!ownQueue_)
        ownQueue_ = dispatch_queue_create((moduleName_ + "Queue").c_str());
    return ownQueue_;
}

void RCTBridgeModule::attach(const std::string& name, std::weak_ptr<RCTInstance> instance) {
    moduleName_ = name;
    instance_ = std::move(instance);
}

std::string RCTBridgeModuleNameForClass(const std::string& className, const std::string& declaredName) {
    if (!declaredName.empty())
        return declaredName;
    // "RCTAppearance" becomes "Appearance". A class called just "RCT" keeps its name, since
    // cutting the prefix would leave nothing.
    if (className.size() > 3 && className.rfind("RCT", 0) == 0)
        return className.substr(3);
    return className;
}

std::string RCTModuleClass::moduleName() const {
    return RCTBridgeModuleNameForClass(className, declaredName);
}

namespace {

// The mutex and the list are made at first use, because registrations run from static initialisers
// whose order across source files is not fixed.
std::mutex& classesMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::vector<RCTModuleClass>& classes() {
    static auto* list = new std::vector<RCTModuleClass>;
    return *list;
}

}  // namespace

void RCTRegisterModule(RCTModuleClass moduleClass) {
    std::lock_guard lock(classesMutex());
    auto name = moduleClass.moduleName();
    for (auto& existing : classes()) {
        if (existing.className == moduleClass.className)
            return;
        // On a name clash the later class takes over the slot, so a lookup by name does not depend
        // on which entry comes first.
        if (existing.moduleName() == name) {
            RCTLogWarn("Module class %s is registered under the name %s that %s already has; it replaces it",
                       moduleClass.className.c_str(), name.c_str(), existing.className.c_str());
            existing = std::move(moduleClass);
            return;
        }
    }
    classes().push_back(std::move(moduleClass));
}

std::vector<RCTModuleClass> RCTGetModuleClasses() {
    std::lock_guard lock(classesMutex());
    // A copy made under the lock, so callers can walk it while other classes register.
    return classes();
}

std::shared_ptr<UIView> RCTBridgeModule::viewForReactTag(long tag) const {
    auto instance = this->instance();
    auto host = instance ? instance->host() : nullptr;
    auto presenter = host ? host->surfacePresenter() : nullptr;
    return presenter ? presenter->findComponentViewWithTag(tag) : nullptr;
}
