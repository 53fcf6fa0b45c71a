#pragma once

#include "platform/runtime/RCTBridgeModule.h"

// "InfoPlistConstants": switches of the build's Info.plist as constants
// ("hasHomeWidgets", "hasHealthPermissionStrings"). Set up on the main queue.
class InfoPlistConstants : public RCTBridgeModule {
public:
    static constexpr const char* kName = "InfoPlistConstants";
    static void registerModule();

    dispatch_queue_t methodQueue() override { return dispatch_get_main_queue(); }
    ScriptValue constantsToExport() override;
};
