#pragma once

#include <optional>
#include <string>

#include "platform/runtime/RCTBridgeModule.h"
#include "platform/uikit/UITraitCollection.h"

// "InterfaceStyle": the app's light or dark style over the system's, kept in the user
// defaults ("interfaceStyleOverride": "light" or "dark"). Main queue.
class InterfaceStyle : public RCTBridgeModule {
public:
    static constexpr const char* kName = "InterfaceStyle";
    static constexpr const char* kOverrideKey = "interfaceStyleOverride";
    static void registerModule();

    // "light" and "dark" (exactly); anything else, or none, follows the system.
    static UIUserInterfaceStyle convertStyle(const std::optional<std::string>& style);
    // The active window and every window made afterwards take the style, and the scripts'
    // appearance reports it (or the system's when unspecified).
    static void applyStyleOverride(const std::optional<std::string>& style);
    // Applies the stored style; the application delegate calls it once at launch.
    static void loadAndApplyStyleOverride();

    void exportMethods(RCTMethodExporter& exporter) override;
    dispatch_queue_t methodQueue() override { return dispatch_get_main_queue(); }
    // Stores a "light" or "dark" style, removes any other; applies it; resolves null.
    void overrideStyle(ScriptValue style, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    // The stored style, or "default".
    void getOverrideStyle(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
};
