#pragma once

#include <memory>
#include <string>

#include "platform/runtime/RCTEventEmitter.h"
#include "platform/safariservices/SFSafariViewController.h"

// Shows a web page in the platform's in-app browser over the app's top controller, known
// to the scripts as "ZentoReactNativeWebBrowser"; main queue:
//   showWithURL(websiteURL, {toolbarColor, controlTintColor, modalTransition, testID}) → null
//       once the browser is on screen (left unsettled when nothing can be shown: no URL,
//       a scheme other than http or https, no key window)
// Event: "SafariViewOnDismiss" (no payload) when the user closes the browser.
class ZentoReactNativeWebBrowser : public RCTEventEmitter, public SFSafariViewControllerDelegate {
public:
    static constexpr const char* kName = "ZentoReactNativeWebBrowser";
    static constexpr const char* kDismissEvent = "SafariViewOnDismiss";
    static void registerModule();

    void exportMethods(RCTMethodExporter& exporter) override;
    dispatch_queue_t methodQueue() override { return dispatch_get_main_queue(); }
    std::vector<std::string> supportedEvents() override { return {kDismissEvent}; }

    void showWithURL(std::string websiteURL, ScriptValue params, RCTPromiseResolveBlock resolve,
                     RCTPromiseRejectBlock reject);

    void safariViewControllerDidFinish(const std::shared_ptr<SFSafariViewController>& controller) override;

    const SFSafariViewControllerPtr& safariViewController() const { return safariViewController_; }

private:
    SFSafariViewControllerPtr safariViewController_;
};
