#pragma once

#include <string>

#include "platform/runtime/RCTBridgeModule.h"

// The colour scheme the scripts are told (module "Appearance": getColorScheme() answers
// "light" or "dark"). The app may override the system's: "light" or "dark"; anything
// else follows the system again. Any thread.
void RCTOverrideAppearancePreference(const std::string& preference);
// The override in force; empty while the scripts follow the system.
std::string RCTCurrentOverrideAppearancePreference();

class RCTAppearance : public RCTBridgeModule {
public:
    void exportMethods(RCTMethodExporter& exporter) override;
    // Reads the application's style: main queue.
    dispatch_queue_t methodQueue() override { return dispatch_get_main_queue(); }
    std::string getColorScheme();
};
