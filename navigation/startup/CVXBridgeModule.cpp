/*
 * Exposes the navigation commands to scripts on the older bridge, on top of CVXTurboModule's own.
 * The executor given at construction reaches the inherited commands through executorLookup. The
 * constants are read on the main queue, either through a promise or while the caller waits.
 */
#include "navigation/startup/CVXBridgeModule.h"

#include "navigation/core/CVXErrorHandler.h"
#include "navigation/startup/Constants.h"
#include "platform/runtime/RCTUtils.h"

void CVXBridgeModule::exportMethods(RCTMethodExporter& exporter) {
    exportCommands(exporter);
    exporter.method("mergeOptions", &CVXBridgeModule::mergeOptions);
    exporter.method("getNavigationConstants", &CVXBridgeModule::getNavigationConstants);
    exporter.method("getNavigationConstantsSync", &CVXBridgeModule::getNavigationConstantsSync);
}

CVXTurboModule::ExecutorLookup CVXBridgeModule::executorLookup() const {
    // The closure keeps its own reference to the executor, so it stays usable without the module.
    // A null executor rejects the promise and is still returned, so callers must test the result.
    return [executor = commandsHandler_](const RCTPromiseRejectBlock& reject) {
        if (!executor) {
            CVXErrorHandler::reject(reject, CVXErrorCodeCommandDropped,
                                    "CVXBridgeModule has no navigation executor: only the bridge start-up of "
                                    "the navigation library makes a working one");
        }
        return executor;
    };
}

void CVXBridgeModule::mergeOptions(std::string componentId, ScriptMap options, RCTPromiseResolveBlock resolve,
                                   RCTPromiseRejectBlock reject) {
    // The inherited method's result is ignored and the promise resolves with the component id, so
    // merging into "Component1" answers "Component1".
    CVXTurboModule::mergeOptions(
        componentId, std::move(options), [resolve, componentId](const ScriptValue&) { resolve(componentId); },
        reject);
}

void CVXBridgeModule::getNavigationConstants(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock) {
    RCTExecuteOnMainQueue([resolve] { resolve(Constants::getConstants()); });
}

ScriptValue CVXBridgeModule::getNavigationConstantsSync() {
    ScriptValue constants;
    // Blocks the caller until the main queue has run the block, which is why capturing a local by
    // reference works. It must be called off the main queue, which would otherwise wait for
    // itself.
    dispatch_sync(dispatch_get_main_queue(), [&constants] { constants = Constants::getConstants(); });
    return constants;
}
