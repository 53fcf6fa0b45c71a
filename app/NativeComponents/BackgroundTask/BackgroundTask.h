#pragma once

#include <string>

#include "platform/runtime/RCTBridgeModule.h"
#include "platform/uikit/UIApplication.h"

// "BackgroundTask": background execution time for work the scripts finish after the app
// leaves the screen. Main queue.
class BackgroundTask : public RCTBridgeModule {
public:
    static constexpr const char* kName = "BackgroundTask";
    static constexpr const char* kRefusedMessage = "Running in background is not possible";
    static void registerModule();

    // Ends the task; one the application does not run is ignored.
    static void endBackgroundTask(UIBackgroundTaskIdentifier identifier);
    // Rejects with the code as text and an error of this module's domain carrying the
    // description as its failure reason.
    static void reject(const RCTPromiseRejectBlock& reject, long code, const std::string& description);

    void exportMethods(RCTMethodExporter& exporter) override;
    dispatch_queue_t methodQueue() override { return dispatch_get_main_queue(); }
    // Resolves the new task's identifier; a task that reaches its expiry is ended by that
    // identifier. Rejects ("1") when the system refuses.
    void begin(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    // Ends the task and resolves null.
    void end(double identifier, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
};
