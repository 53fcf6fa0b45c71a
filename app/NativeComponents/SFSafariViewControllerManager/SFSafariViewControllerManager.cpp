/*
 * Checks a page address from the scripts, then presents the in-app browser over the topmost
 * screen. The checks run in order (URL, scheme, screen to present on), and each failure rejects
 * with its own message and returns before a browser is made. Options are applied before
 * presentation, and the promise resolves from the presentation's completion.
 */
#include "app/NativeComponents/SFSafariViewControllerManager/SFSafariViewControllerManager.h"

#include "app/Utilities/Utilities.h"
#include "platform/foundation/NSString+NSStringExtensionMethods.h"
#include "platform/runtime/RCTConvert.h"
#include "platform/safariservices/SFSafariViewController.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIView.h"

void SFSafariViewControllerManager::registerModule() {
    RCTRegisterModule<SFSafariViewControllerManager>(kName);
}

void SFSafariViewControllerManager::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("showWithURL", &SFSafariViewControllerManager::showWithURL);
}

dispatch_queue_t SFSafariViewControllerManager::methodQueue() {
    return dispatch_get_main_queue();
}

void SFSafariViewControllerManager::showWithURL(std::string url, ScriptMap params,
                                                RCTPromiseResolveBlock resolve,
                                                RCTPromiseRejectBlock reject) {
    auto pageURL = RCTConvert::NSURL(ScriptValue(url));
    if (!pageURL) {
        reject("INVALID_URL", "Invalid URL", nullptr);
        return;
    }
    // The browser is for web pages: any other scheme (javascript:, file:, an app's own)
    // would run or open something else in the app's name.
    auto scheme = NSStringExtensionMethods::lowercaseString(pageURL->scheme().value_or(""));
    // The scheme was lowercased, so "HTTPS" passes; a URL without a scheme gives the empty text
    // and is refused like any foreign one.
    if (scheme != "http" && scheme != "https") {
        reject("INVALID_URL", "The in-app browser opens only http and https URLs", nullptr);
        return;
    }
    auto top = Utilities::topPresentedViewController();
    if (!top) {
        reject("NO_VIEW_CONTROLLER", "There is no screen to show the in-app browser on", nullptr);
        return;
    }
    auto browser = SFSafariViewController::create(pageURL);
    if (params->contains("controlTintColor"))
        browser->setPreferredControlTintColor(RCTConvert::UIColor((*params)["controlTintColor"]));
    // A value that does not convert to a boolean counts as false and leaves the presentation style
    // alone. The style has to be set before presenting to have an effect.
    if (params->contains("modalTransition") && RCTConvert::BOOL((*params)["modalTransition"]).value_or(false))
        browser->setModalPresentationStyle(UIModalPresentationStyle::OverCurrentContext);
    if (params->contains("testID")) {
        if (auto testID = RCTConvert::NSString((*params)["testID"]))
            browser->view()->setAccessibilityIdentifier(*testID);
    }
    // Resolving in the completion block means the scripts hear once the browser is up, not when
    // the user closes it.
    top->presentViewController(browser, true, [resolve] { resolve(nullptr); });
}
