#pragma once

#include "platform/runtime/RCTBridgeModule.h"

// "Accessibility": the user's accessibility settings and the assistive features running.
// Main queue.
class Accessibility : public RCTBridgeModule {
public:
    static constexpr const char* kName = "Accessibility";
    static void registerModule();

    void exportMethods(RCTMethodExporter& exporter) override;
    dispatch_queue_t methodQueue() override { return dispatch_get_main_queue(); }
    // A map of the 15 settings, each a boolean under its script name ("voiceOverRunning").
    void getInfo(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
};
