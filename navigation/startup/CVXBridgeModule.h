#pragma once

#include <memory>
#include <string>

#include "navigation/startup/CVXTurboModule.h"

// The navigation module of the older bridge, known to the scripts as "CVXBridgeModule":
// the commands of CVXTurboModule on the executor it was made with, not the process-wide
// one, with these differences:
//
//   mergeOptions(componentId, options)      → componentId
//   getNavigationConstants()                → a promise of { topBarHeight, statusBarHeight,
//                                             bottomTabsHeight } (no backButtonId)
//   getNavigationConstantsSync()            → the same map, at once
//   no getConstants, and no constants read as properties.
//
// Only the bridge start-up makes it, handing it to its bridge; no module class is
// registered for it, so the runtime never makes one by itself. One made without an
// executor rejects its commands (code 1016) rather than leaving them unsettled.
class CVXBridgeModule : public CVXTurboModule {
public:
    static constexpr const char* kName = "CVXBridgeModule";

    explicit CVXBridgeModule(std::shared_ptr<CVXCommandsHandler> commandsHandler)
        : commandsHandler_(std::move(commandsHandler)) {}

    void exportMethods(RCTMethodExporter& exporter) override;
    ScriptValue constantsToExport() override { return ScriptValue::object(); }

    void mergeOptions(std::string componentId, ScriptMap options, RCTPromiseResolveBlock resolve,
                      RCTPromiseRejectBlock reject);
    void getNavigationConstants(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    // Any thread: waits for the main queue to answer.
    ScriptValue getNavigationConstantsSync();

    const std::shared_ptr<CVXCommandsHandler>& commandsHandler() const { return commandsHandler_; }

protected:
    ExecutorLookup executorLookup() const override;

private:
    std::shared_ptr<CVXCommandsHandler> commandsHandler_;
};
