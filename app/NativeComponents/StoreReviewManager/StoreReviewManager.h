#pragma once

#include "platform/runtime/RCTBridgeModule.h"

// "StoreReviewManager": asks the system to let the user rate the app. Main queue.
class StoreReviewManager : public RCTBridgeModule {
public:
    static constexpr const char* kName = "StoreReviewManager";
    static void registerModule();

    void exportMethods(RCTMethodExporter& exporter) override;
    dispatch_queue_t methodQueue() override { return dispatch_get_main_queue(); }
    // Asks in the active window's scene; nothing happens while no window is active.
    void requestReview();
};
