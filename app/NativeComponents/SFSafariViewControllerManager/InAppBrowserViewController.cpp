/*
 * Creates the browser screen through createShared, since the constructor is protected, and stores
 * its page URL.
 */
#include "app/NativeComponents/SFSafariViewControllerManager/InAppBrowserViewController.h"

#include "platform/uikit/UIColor.h"

std::shared_ptr<InAppBrowserViewController> InAppBrowserViewController::create(const NSURLPtr& url) {
    auto browser = createShared<InAppBrowserViewController>();
    browser->url_ = url;
    return browser;
}
