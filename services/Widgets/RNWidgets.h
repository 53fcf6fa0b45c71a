#pragma once

#include <optional>
#include <string>

#include "platform/runtime/RCTBridgeModule.h"

// The scripts' side of the widget data (AppsSharedDataManager), known to them as
// "RNWidgets"; methods run on the main queue and answer promises:
//   setSharedValue(value, key) → true               (null removes the key)   rejects "104"
//   getSharedValue(key) → value | null
//   setConfiguredWidgetNames(value) → true                                  rejects "104"
//   saveSharedDependencyScript(content, fileName) → true      rejects "103"
//   saveSharedScriptContent(content, fileName, widgetName) → true    rejects "100"
//   saveSharedImage(source, fileName, widgetName) → true     rejects "101"
//   deleteWidget(widgetName) → true | false
//   deleteAllWidgets() → true                        rejects "102"
//   reloadAllWidgets() → true
// A rejection carries an error of domain "RNWidgets" with the code as its number. "104":
// the group's settings cannot keep the value (a text or key with NUL, nesting too deep, a
// settings file that cannot be written); nothing was stored.
class RNWidgets : public RCTBridgeModule {
public:
    static constexpr const char* kName = "RNWidgets";
    static constexpr const char* kErrorDomain = "RNWidgets";
    static void registerModule();

    const std::string configuredWidgetsSharedUserDefaultKey = "configured_widgets";

    void exportMethods(RCTMethodExporter& exporter) override;
    dispatch_queue_t methodQueue() override { return dispatch_get_main_queue(); }

    void setSharedValue(ScriptValue value, std::string key, RCTPromiseResolveBlock resolve,
                        RCTPromiseRejectBlock reject);
    void getSharedValue(std::string key, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void setConfiguredWidgetNames(ScriptValue value, RCTPromiseResolveBlock resolve,
                                  RCTPromiseRejectBlock reject);
    void saveSharedDependencyScript(std::string content, std::string fileName, RCTPromiseResolveBlock resolve,
                                    RCTPromiseRejectBlock reject);
    void saveSharedScriptContent(std::string content, std::string fileName, std::string widgetName,
                                 RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void saveSharedImage(ScriptValue json, std::string fileName, std::string widgetName,
                         RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void deleteWidget(std::string widgetName, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void deleteAllWidgets(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void reloadAllWidgets(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);

private:
    // Stores the value under the key; when it cannot, *error says why.
    static bool storeValue(const ScriptValue& value, const std::string& key, NSErrorPtr* error);
    static void rejectWith(const RCTPromiseRejectBlock& reject, long code, const std::string& message);
};
