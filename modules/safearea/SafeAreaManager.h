#pragma once

#include <string>
#include <vector>

#include "platform/runtime/RCTEventEmitter.h"
#include "platform/uikit/UIGeometry.h"

// Tells the scripts the key window's safe-area insets, known to them as "SafeAreaManager"
// (main queue):
//   getSafeAreaInsets() → {top, left, bottom, right} now (all zero without key window)
//   event "SafeAreaInsetsDidChangeEvent" {top, left, bottom, right} when they change
// Every window's safe-area change posts the notification below (hooked once per process);
// the module compares the key window's insets with the last it saw.
class SafeAreaManager : public RCTEventEmitter {
public:
    static constexpr const char* kName = "SafeAreaManager";
    static constexpr const char* kInsetsDidChangeEvent = "SafeAreaInsetsDidChangeEvent";
    static constexpr const char* kWindowSafeAreaInsetsDidChangeNotification =
        "SafeAreaManager.UIWindowSafeAreaInsetsDidChangeNotification";
    static void registerModule();
    ~SafeAreaManager() override;

    std::vector<std::string> supportedEvents() override;
    dispatch_queue_t methodQueue() override;
    void exportMethods(RCTMethodExporter& exporter) override;
    void initialize() override;

    void getSafeAreaInsets(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);

    UIEdgeInsets cachedSafeAreaInsets() const { return cachedSafeAreaInsets_; }

private:
    void safeAreaInsetsDidChange();

    UIEdgeInsets cachedSafeAreaInsets_ = UIEdgeInsetsZero;
};

// The insets map the scripts get.
ScriptValue SafeAreaInsetsValue(UIEdgeInsets insets);
