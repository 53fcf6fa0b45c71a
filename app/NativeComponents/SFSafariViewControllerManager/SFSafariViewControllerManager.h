#pragma once

#include <string>

#include "platform/runtime/RCTBridgeModule.h"

// Opens a web page in the in-app browser for the scripts ("SFSafariViewControllerManager";
// main queue):
//   showWithURL(url, {controlTintColor, modalTransition, testID})  null once it is on screen
// Text that is no URL is taken again percent-encoded; when it is no URL either way, or its
// scheme is not http or https, nothing is shown and the call rejects with "INVALID_URL";
// with no screen to present on it rejects with "NO_VIEW_CONTROLLER". "modalTransition" true presents the
// browser over the current context; "testID" is its view's accessibility identifier.
class SFSafariViewControllerManager : public RCTBridgeModule {
public:
    static constexpr const char* kName = "SFSafariViewControllerManager";
    static void registerModule();

    void exportMethods(RCTMethodExporter& exporter) override;
    dispatch_queue_t methodQueue() override;

    void showWithURL(std::string url, ScriptMap params, RCTPromiseResolveBlock resolve,
                     RCTPromiseRejectBlock reject);
};
