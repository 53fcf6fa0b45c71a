/*
 * Builds the Markdown list by making an instance of each registered module class and asking it
 * what it exports. markdown gathers the classes by name, and describe turns each one into a bullet
 * with its methods and events beneath. Both use ordered maps, so modules and methods come out
 * sorted by name rather than in registration order.
 */
#include "app/ModuleCatalog.h"

#include <map>
#include <memory>

#include "platform/runtime/RCTBridgeModule.h"
#include "platform/runtime/RCTCoreModules.h"
#include "platform/runtime/RCTEventEmitter.h"
#include "platform/runtime/RCTViewManager.h"

namespace {

// How the script gets the method's answer.
const char* answerOf(RCTMethodKind kind) {
    switch (kind) {
        case RCTMethodKind::Promise:
            return "a promise";
        case RCTMethodKind::Callback:
            return "a callback (one more argument)";
        case RCTMethodKind::Sync:
            return "its result";
        case RCTMethodKind::Void:
            break;
    }
    return "nothing";
}

std::string describe(const RCTModuleClass& moduleClass) {
    // A class with no factory, or one whose factory gives null, adds nothing to the list.
    auto module = moduleClass.make ? moduleClass.make() : nullptr;
    if (!module)
        return {};
    RCTMethodExporter exporter;
    module->exportMethods(exporter);
    std::string text = "- `" + moduleClass.moduleName() + "`";
    if (std::dynamic_pointer_cast<RCTViewManager>(module))
        text += " (view manager)";
    text += "\n";
    // A method exported twice (a subclass repeating a base's) is listed once.
    std::map<std::string, const RCTMethodInfo*> methods;
    // emplace keeps the first export of a name, so its argument count and kind are the ones shown.
    for (const auto& method : exporter.methods()) methods.emplace(method.name, &method);
    for (const auto& [name, method] : methods) {
        text += "  - `" + name + "` — " + std::to_string(method->arity) +
                (method->arity == 1 ? " argument" : " arguments") + ", answers with " +
                answerOf(method->kind) + "\n";
    }
    if (auto emitter = std::dynamic_pointer_cast<RCTEventEmitter>(module)) {
        std::string events;
        for (const auto& event : emitter->supportedEvents())
            events += (events.empty() ? "" : ", ") + ("`" + event + "`");
        // An emitter that names no events gets no events line.
        if (!events.empty())
            text += "  - events: " + events + "\n";
    }
    return text;
}

}  // namespace

namespace ModuleCatalog {

std::string markdown() {
    std::map<std::string, RCTModuleClass> classes;
    for (const auto& moduleClass : RCTGetModuleClasses())
        classes.emplace(moduleClass.moduleName(), moduleClass);
    // These come second, and emplace does not overwrite: a registered class that shares a core
    // module's name is the one listed.
    for (const auto& moduleClass : RCTCoreModuleClasses())
        classes.emplace(moduleClass.moduleName(), moduleClass);
    std::string text;
    for (const auto& [name, moduleClass] : classes) text += describe(moduleClass);
    return text;
}

}  // namespace ModuleCatalog
