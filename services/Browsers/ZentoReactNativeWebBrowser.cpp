/*
 * Shows a web page in SFSafariViewController over the topmost presented controller and tells the
 * scripts when the user closes it. showWithURL repairs and filters the address, sets up a
 * controller, presents it and resolves once the presentation has finished.
 * safariViewControllerDidFinish later lets go of that controller and sends the dismiss event.
 * safariViewController_ holds the latest browser between the two.
 */
#include "services/Browsers/ZentoReactNativeWebBrowser.h"

#include "platform/foundation/NSCharacterSet.h"
#include "platform/foundation/NSString+NSStringExtensionMethods.h"
#include "platform/foundation/NSString+NSURLUtilities.h"
#include "platform/runtime/RCTConvert.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

void ZentoReactNativeWebBrowser::registerModule() {
    RCTRegisterModule<ZentoReactNativeWebBrowser>(kName);
}

void ZentoReactNativeWebBrowser::exportMethods(RCTMethodExporter& exporter) {
    // Keeps the event emitter's own exported methods next to showWithURL; the override would
    // otherwise hide them.
    RCTEventEmitter::exportMethods(exporter);
    exporter.method("showWithURL", &ZentoReactNativeWebBrowser::showWithURL);
}

void ZentoReactNativeWebBrowser::showWithURL(std::string websiteURL, ScriptValue params,
                                             RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    auto url = NSURL::URLWithString(websiteURL);
    // A second attempt for text that does not parse as it stands, such as one with a space, which
    // becomes %20. Text that parses at once is not encoded, so its existing escapes do not turn
    // from %20 into %2520.
    if (!url)
        url = NSURL::URLWithString(NSURLUtilities::stringByAddingPercentEncodingWithAllowedCharacters(
            websiteURL, NSCharacterSet::URLFragmentAllowedCharacterSet()));
    if (!url)
        return;
    // Web pages only: a javascript:, file: or app URL would run or open something else in
    // the app's name. Like a URL that cannot be formed, it shows nothing.
    auto scheme = NSStringExtensionMethods::lowercaseString(url->scheme().value_or(""));
    // The scheme was lowercased, so "HTTPS" passes; a URL without a scheme gives an empty string
    // and stops here.
    if (scheme != "http" && scheme != "https")
        return;

    auto keyWindow = UIApplication::sharedApplication()->keyWindow();
    UIViewControllerPtr presenter = keyWindow ? keyWindow->rootViewController() : nullptr;
    // Climbs to the end of the presentation chain, because UIKit does not present from a
    // controller that is already presenting another.
    while (presenter && presenter->presentedViewController())
        presenter = presenter->presentedViewController();

    safariViewController_ = SFSafariViewController::create(url);
    safariViewController_->setDelegate(self<ZentoReactNativeWebBrowser>());
    // The tint colours take effect only when set before the browser is presented.
    if (script::hasKey(params, "toolbarColor"))
        safariViewController_->setPreferredBarTintColor(
            RCTConvert::UIColor(*script::valueForKey(params, "toolbarColor")));
    if (script::hasKey(params, "controlTintColor"))
        safariViewController_->setPreferredControlTintColor(
            RCTConvert::UIColor(*script::valueForKey(params, "controlTintColor")));
    if (script::boolForKey(params, "modalTransition").value_or(false))
        safariViewController_->setModalPresentationStyle(UIModalPresentationStyle::OverCurrentContext);
    if (auto testID = script::stringForKey(params, "testID"))
        safariViewController_->view()->setAccessibilityIdentifier(*testID);

    if (!presenter)
        return;
    presenter->presentViewController(safariViewController_, true, [resolve] { resolve(nullptr); });
}

void ZentoReactNativeWebBrowser::safariViewControllerDidFinish(
    const std::shared_ptr<SFSafariViewController>& controller) {
    // A browser shown over an earlier one may close after it was replaced.
    if (safariViewController_ == controller)
        safariViewController_ = nullptr;
    // Sent for a replaced browser too, so closing either one reaches the scripts.
    sendEventWithName(kDismissEvent);
}
