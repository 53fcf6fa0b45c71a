#pragma once

#include "platform/runtime/RCTBridgeModule.h"

// "RNDeviceData": facts about the device, the build, the user's locale and the active
// window as constants, with the persistent device identifier ("uniqueId"). Locale facts
// come from the locale library for the device's locale. Set up on the main queue, once
// per load of the scripts.
class RNDeviceData : public RCTBridgeModule {
public:
    static constexpr const char* kName = "RNDeviceData";
    static void registerModule();

    dispatch_queue_t methodQueue() override { return dispatch_get_main_queue(); }
    ScriptValue constantsToExport() override;
};
