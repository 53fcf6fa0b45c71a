/*
 * Keeps two kinds of locked table: in each object a map from selector to callable, and for the
 * process a map from class name to object. A caller looks a class up by name, gets a shared
 * pointer or null, and sends selectors to what it got. The registry and the objects have separate
 * locks, and neither is held while a method's body runs.
 */
#include "platform/foundation/NSRuntimeObject.h"

#include "platform/foundation/NSException.h"
#include "platform/foundation/PlatformStandIns.h"

void NSRuntimeObject::addMethod(const std::string& selector, Method method) {
    std::lock_guard lock(mutex_);
    methods_[selector] = std::move(method);
}

bool NSRuntimeObject::respondsToSelector(const std::string& selector) const {
    std::lock_guard lock(mutex_);
    return methods_.count(selector) != 0;
}

std::any NSRuntimeObject::performSelector(const std::string& selector,
                                          const std::vector<std::any>& arguments) const {
    // Filled with a copy, so the call below still works if addMethod replaces the entry meanwhile.
    // It stays empty when the selector is not found.
    Method method;
    {
        std::lock_guard lock(mutex_);
        auto found = methods_.find(selector);
        if (found != methods_.end())
            method = found->second;
    }
    if (!method)
        NSException::raise(NSInvalidArgumentException, name_ + ": unrecognized selector " + selector);
    // Called outside the lock: a method may send other selectors to its own object.
    return method(arguments);
}

namespace {

std::mutex runtimeClassesMutex;
std::map<std::string, NSRuntimeObjectPtr>& runtimeClasses() {
    // Built on first use, so a registration during static initialisation finds it ready, and never
    // destroyed.
    static auto* classes = new std::map<std::string, NSRuntimeObjectPtr>();
    return *classes;
}

// No class is linked in here: each comes from the test that stands for it, and goes with it.
const bool runtimeClassesReset = (PlatformStandIns::registerReset([] {
                                      std::lock_guard lock(runtimeClassesMutex);
                                      runtimeClasses().clear();
                                  }),
                                  true);

}  // namespace

NSRuntimeObjectPtr NSClassFromString(const std::string& name) {
    std::lock_guard lock(runtimeClassesMutex);
    auto found = runtimeClasses().find(name);
    // The shared pointer keeps the object usable after its class is unregistered.
    return found == runtimeClasses().end() ? nullptr : found->second;
}

void NSRegisterRuntimeClass(NSRuntimeObjectPtr classObject) {
    if (!classObject)
        return;
    std::lock_guard lock(runtimeClassesMutex);
    // std::move is only a cast: name() is read for the key before the assignment empties the
    // pointer.
    runtimeClasses()[classObject->name()] = std::move(classObject);
}

void NSUnregisterRuntimeClass(const std::string& name) {
    std::lock_guard lock(runtimeClassesMutex);
    runtimeClasses().erase(name);
}
