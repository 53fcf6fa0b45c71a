#include "app/NativeComponents/SFSafariViewControllerManager/SFSafariViewControllerManager.h"

#include "app/Utilities/Utilities.h"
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
    auto browser = SFSafariViewController::create(pageURL);
    if (params->contains("controlTintColor"))
        browser->setPreferredControlTintColor(RCTConvert::UIColor((*params)["controlTintColor"]));
    if (params->contains("modalTransition") && RCTConvert::BOOL((*params)["modalTransition"]).value_or(false))
        browser->setModalPresentationStyle(UIModalPresentationStyle::OverCurrentContext);
    if (params->contains("testID")) {
        if (auto testID = RCTConvert::NSString((*params)["testID"]))
            browser->view()->setAccessibilityIdentifier(*testID);
    }
    if (auto top = Utilities::topPresentedViewController())
        top->presentViewController(browser, true, [resolve] { resolve(nullptr); });
}
