/*
 * Turns script commands into calls on the shared command executor. Commands that carry a layout
 * check it first on the calling thread; then onExecutor moves to the main queue, finds the
 * executor and runs the command with completions tied to the promise. The lookup is virtual, so a
 * subclass can find its executor elsewhere and settle the promise itself when there is none.
 * getLaunchArgs and getConstants bypass the executor and answer directly.
 */
#include "navigation/startup/CVXTurboModule.h"

#include <string_view>

#include "navigation/core/CVXErrorHandler.h"
#include "navigation/startup/CVXCommandsHandler.h"
#include "navigation/startup/CVXTurboCommandsHandler.h"
#include "navigation/startup/Constants.h"
#include "platform/foundation/NSProcessInfo.h"
#include "platform/runtime/RCTUtils.h"

RCT_EXPORT_MODULE(CVXTurboModule);

namespace {

// A layout the script left out is said so in the call's own terms, rather than as a layout
// of no known type. Answers whether it rejected.
bool rejectsMissingLayout(const char* method, int position, const char* name, const ScriptValue& layout,
                          const RCTPromiseRejectBlock& reject) {
    std::string problem;
    // Null is tested first, so a null setRoot layout is reported as missing, not as lacking a
    // root. For setRoot, a value that is not an object, such as an array, counts as having no
    // root. Other methods' layouts pass here whatever their type, as long as they are present.
    if (layout.is_null() || layout.is_discarded())
        problem = "is missing";
    else if (std::string_view(method) == "setRoot" && !(layout.is_object() && layout.contains("root")))
        problem = "has no \"root\"";
    if (problem.empty())
        return false;
    // The position counts from 1 and includes commandId: push with a null layout rejects with
    // "push: argument 3 (layout) is missing".
    CVXErrorHandler::reject(
        reject, CVXErrorCodeLayoutFailed,
        std::string(method) + ": argument " + std::to_string(position) + " (" + name + ") " + problem);
    return true;
}

}  // namespace

// Runs work on the main queue with the executor found there. If the lookup answers null, work is
// dropped and the promise is not touched here. The template can be defined in this file because it
// is private and its uses are all below.
template <class Work>
void CVXTurboModule::onExecutor(const RCTPromiseRejectBlock& reject, Work&& work) {
    // The lookup is obtained now, while the module is alive, but called on the main queue. A
    // command sent before the executor is published therefore still reaches it if publishing
    // happens before the block runs. The block does not capture the module.
    RCTExecuteOnMainQueue([lookup = executorLookup(), reject, work = std::forward<Work>(work)] {
        // This shared pointer keeps the executor alive until work returns, even if another one is
        // published meanwhile.
        if (auto executor = lookup(reject))
            work(*executor);
    });
}

CVXTurboModule::ExecutorLookup CVXTurboModule::executorLookup() const {
    // Captures nothing, so the function may outlive the module that returned it.
    return [](const RCTPromiseRejectBlock&) { return CVXTurboCommandsHandler::sharedInstance(); };
}

void CVXTurboModule::registerModule() {
    RCTRegisterModule<CVXTurboModule>(kName);
}

void CVXTurboModule::exportMethods(RCTMethodExporter& exporter) {
    exportCommands(exporter);
    exporter.method("getConstants", &CVXTurboModule::getConstants);
}

// The strings are the names scripts call by, so changing one breaks its callers even if the C++
// method stays the same.
void CVXTurboModule::exportCommands(RCTMethodExporter& exporter) {
    exporter.method("setRoot", &CVXTurboModule::setRoot);
    exporter.method("setDefaultOptions", &CVXTurboModule::setDefaultOptions);
    exporter.method("mergeOptions", &CVXTurboModule::mergeOptions);
    exporter.method("push", &CVXTurboModule::push);
    exporter.method("pop", &CVXTurboModule::pop);
    exporter.method("popTo", &CVXTurboModule::popTo);
    exporter.method("popToRoot", &CVXTurboModule::popToRoot);
    exporter.method("setStackRoot", &CVXTurboModule::setStackRoot);
    exporter.method("showModal", &CVXTurboModule::showModal);
    exporter.method("dismissModal", &CVXTurboModule::dismissModal);
    exporter.method("dismissAllModals", &CVXTurboModule::dismissAllModals);
    exporter.method("showOverlay", &CVXTurboModule::showOverlay);
    exporter.method("dismissOverlay", &CVXTurboModule::dismissOverlay);
    exporter.method("dismissAllOverlays", &CVXTurboModule::dismissAllOverlays);
    exporter.method("getLaunchArgs", &CVXTurboModule::getLaunchArgs);
}

ScriptValue CVXTurboModule::constantsToExport() {
    return Constants::getTurboConstants();
}

dispatch_queue_t CVXTurboModule::methodQueue() {
    return dispatch_get_main_queue();
}

ScriptValue CVXTurboModule::getConstants() {
    // Goes through the virtual constantsToExport, so an override there also changes what this
    // answers.
    return constantsToExport();
}

void CVXTurboModule::setRoot(std::string commandId, ScriptValue layout, RCTPromiseResolveBlock resolve,
                             RCTPromiseRejectBlock reject) {
    // Checked before the move to the main queue, so a missing layout is rejected even when there
    // is no executor yet.
    if (rejectsMissingLayout("setRoot", 2, "layout", layout, reject))
        return;
    // The copy capture is needed: the block may run after this method has returned and its
    // parameters are gone. The other commands rely on the same.
    onExecutor(reject, [=](CVXCommandsHandler& executor) {
        executor.setRoot(
            layout, commandId, [resolve](const std::string& componentId) { resolve(componentId); }, reject);
    });
}

void CVXTurboModule::setDefaultOptions(ScriptMap options, RCTPromiseResolveBlock resolve,
                                       RCTPromiseRejectBlock reject) {
    onExecutor(reject, [=](CVXCommandsHandler& executor) {
        executor.setDefaultOptions(
            *options, [resolve] { resolve(nullptr); }, reject);
    });
}

void CVXTurboModule::mergeOptions(std::string componentId, ScriptMap options, RCTPromiseResolveBlock resolve,
                                  RCTPromiseRejectBlock reject) {
    onExecutor(reject, [=](CVXCommandsHandler& executor) {
        executor.mergeOptions(
            componentId, *options, [resolve] { resolve(nullptr); }, reject);
    });
}

void CVXTurboModule::push(std::string commandId, std::string componentId, ScriptValue layout,
                          RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    if (rejectsMissingLayout("push", 3, "layout", layout, reject))
        return;
    onExecutor(reject, [=](CVXCommandsHandler& executor) {
        // The executor takes componentId before commandId, the reverse of the script's order. Both
        // are strings, so the compiler would not notice a swap. The promise gets the id reported
        // by the executor, not the componentId passed in.
        executor.push(
            componentId, commandId, layout, [resolve](const std::string& pushedId) { resolve(pushedId); },
            reject);
    });
}

void CVXTurboModule::pop(std::string commandId, std::string componentId, ScriptValue options,
                         RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    onExecutor(reject, [=](CVXCommandsHandler& executor) {
        // The completion brings no id, so the caller's componentId is captured and handed back:
        // popping "c1" resolves with "c1". The options are not checked here, so a null value
        // reaches the executor as it is.
        executor.pop(
            componentId, commandId, options, [resolve, componentId] { resolve(componentId); }, reject);
    });
}

void CVXTurboModule::popTo(std::string commandId, std::string componentId, ScriptValue options,
                           RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    onExecutor(reject, [=](CVXCommandsHandler& executor) {
        executor.popTo(
            componentId, commandId, options, [resolve, componentId] { resolve(componentId); }, reject);
    });
}

void CVXTurboModule::popToRoot(std::string commandId, std::string componentId, ScriptValue options,
                               RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    onExecutor(reject, [=](CVXCommandsHandler& executor) {
        // As with pop, the answer is the id passed in, not the id of the root that is now showing.
        executor.popToRoot(
            componentId, commandId, options, [resolve, componentId] { resolve(componentId); }, reject);
    });
}

void CVXTurboModule::setStackRoot(std::string commandId, std::string componentId, ScriptValue children,
                                  RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    // An empty array is not null, so it passes this check and is left to the executor.
    if (rejectsMissingLayout("setStackRoot", 3, "children", children, reject))
        return;
    onExecutor(reject, [=](CVXCommandsHandler& executor) {
        executor.setStackRoot(
            componentId, commandId, children, [resolve, componentId] { resolve(componentId); }, reject);
    });
}

void CVXTurboModule::showModal(std::string commandId, ScriptValue layout, RCTPromiseResolveBlock resolve,
                               RCTPromiseRejectBlock reject) {
    if (rejectsMissingLayout("showModal", 2, "layout", layout, reject))
        return;
    onExecutor(reject, [=](CVXCommandsHandler& executor) {
        executor.showModal(
            layout, commandId, [resolve](const std::string& componentId) { resolve(componentId); }, reject);
    });
}

void CVXTurboModule::dismissModal(std::string commandId, std::string componentId, ScriptValue options,
                                  RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    onExecutor(reject, [=](CVXCommandsHandler& executor) {
        // Resolves with the id the executor reports, which can differ from componentId when that
        // names a screen inside the modal.
        executor.dismissModal(
            componentId, commandId, options, [resolve](const std::string& modalId) { resolve(modalId); },
            reject);
    });
}

void CVXTurboModule::dismissAllModals(std::string commandId, ScriptValue options,
                                      RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    onExecutor(reject, [=](CVXCommandsHandler& executor) {
        // Here options comes before commandId, unlike in dismissModal.
        executor.dismissAllModals(
            options, commandId, [resolve] { resolve(nullptr); }, reject);
    });
}

void CVXTurboModule::showOverlay(std::string commandId, ScriptValue layout, RCTPromiseResolveBlock resolve,
                                 RCTPromiseRejectBlock reject) {
    if (rejectsMissingLayout("showOverlay", 2, "layout", layout, reject))
        return;
    onExecutor(reject, [=](CVXCommandsHandler& executor) {
        executor.showOverlay(
            layout, commandId, [resolve](const std::string& componentId) { resolve(componentId); }, reject);
    });
}

void CVXTurboModule::dismissOverlay(std::string commandId, std::string componentId,
                                    RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    onExecutor(reject, [=](CVXCommandsHandler& executor) {
        executor.dismissOverlay(
            componentId, commandId, [resolve] { resolve(1); }, reject);
    });
}

void CVXTurboModule::dismissAllOverlays(std::string commandId, RCTPromiseResolveBlock resolve,
                                        RCTPromiseRejectBlock reject) {
    onExecutor(reject, [=](CVXCommandsHandler& executor) {
        // This executor call takes no completion, so the promise resolves as soon as it returns.
        // The reject block serves just the executor lookup.
        executor.dismissAllOverlays(commandId);
        resolve(nullptr);
    });
}

void CVXTurboModule::getLaunchArgs(std::string, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock) {
    // Starting from an explicit array makes a process without arguments answer [] instead of null.
    ScriptValue args = ScriptValue::array();
    for (auto& argument : NSProcessInfo::processInfo()->arguments()) args.push_back(argument);
    resolve(args);
}
