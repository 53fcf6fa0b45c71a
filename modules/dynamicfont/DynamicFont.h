#pragma once

#include "platform/runtime/RCTBridgeModule.h"

// Registers a font that the scripts hand over as base64 text (optionally as a "data:" URL),
// known to them as "DynamicFont" (main queue):
//   loadFont({name, data}, callback) → callback([null, postScriptName]) once text layout
//   knows the font (registered now or before), or callback([message]) / callback([message,
//   description]) on failure.
class DynamicFont : public RCTBridgeModule {
public:
    static constexpr const char* kName = "DynamicFont";
    static void registerModule();

    void exportMethods(RCTMethodExporter& exporter) override;
    dispatch_queue_t methodQueue() override;

    void loadFont(ScriptMap options, RCTResponseSenderBlock callback);
};
