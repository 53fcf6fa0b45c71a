#pragma once

#include "platform/runtime/RCTBridgeModule.h"

// "RestartAppManager": the scripts start over. Main queue.
class RestartAppManager : public RCTBridgeModule {
public:
    static constexpr const char* kName = "RestartAppManager";
    static constexpr const char* kReloadReason = "ZHP Engine: Restart App";
    static void registerModule();

    void exportMethods(RCTMethodExporter& exporter) override;
    dispatch_queue_t methodQueue() override { return dispatch_get_main_queue(); }
    // Resolves true, then, once the scripts have the answer, reloads the runtime that runs
    // them: its reload listeners (the bundle loader) hear it, and the next load evaluates
    // every bundle again.
    void restartApp(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
};
