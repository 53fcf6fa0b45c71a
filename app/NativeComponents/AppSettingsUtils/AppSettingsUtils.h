#pragma once

#include "platform/runtime/RCTBridgeModule.h"

// "AppSettingsUtils": opens the app's page in the system's settings. Main queue.
class AppSettingsUtils : public RCTBridgeModule {
public:
    static constexpr const char* kName = "AppSettingsUtils";
    static void registerModule();

    void exportMethods(RCTMethodExporter& exporter) override;
    dispatch_queue_t methodQueue() override { return dispatch_get_main_queue(); }
    void openAppSettings();
};
