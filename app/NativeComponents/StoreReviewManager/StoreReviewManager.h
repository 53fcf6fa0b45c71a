#pragma once

#include <memory>

#include "platform/runtime/RCTBridgeModule.h"

class UIWindow;

// "StoreReviewManager": asks the system to let the user rate the app. Main queue.
class StoreReviewManager : public RCTBridgeModule {
public:
    static constexpr const char* kName = "StoreReviewManager";
    static void registerModule();

    void exportMethods(RCTMethodExporter& exporter) override;
    dispatch_queue_t methodQueue() override { return dispatch_get_main_queue(); }
    // Nothing happens while no window is active.
    void requestReview();

private:
    // Where the review is asked for: the active window stands for its scene.
    static std::shared_ptr<UIWindow> reviewScene();
};
