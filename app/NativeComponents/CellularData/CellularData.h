#pragma once

#include "platform/runtime/RCTBridgeModule.h"

// "CellularData": whether the app may use cellular data. Runs on its own queue.
class CellularData : public RCTBridgeModule {
public:
    static constexpr const char* kName = "CellularData";
    static void registerModule();

    void exportMethods(RCTMethodExporter& exporter) override;
    // True unless the user restricted the app; a state the system has not decided yet
    // counts as enabled.
    void isCellularDataEnabled(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
};
