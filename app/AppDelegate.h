#pragma once

#include <memory>

#include "navigation/startup/CVXAppDelegate.h"

// The application's delegate: the navigation library's launch with the main script
// bundle named by the Info.plist's "JsEntryPoint", the push library as the
// notification centre's delegate with the remote-registration answers forwarded to it,
// the shared URL cache and the request interception (CustomURLProtocol).
class AppDelegate : public CVXAppDelegate {
public:
    bool applicationDidFinishLaunchingWithOptions(const std::shared_ptr<UIApplication>& application,
                                                  const UIApplicationLaunchOptions& launchOptions) override;
    // The main bundle's URL; null when the entry point is missing or names no bundle.
    NSURLPtr bundleURL() override;
    NSURLPtr sourceURLForBridge(const std::shared_ptr<NSObject>& bridge) override { return bundleURL(); }
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(
        const std::shared_ptr<UIApplication>& application, const NSData& deviceToken) override;
    void applicationDidFailToRegisterForRemoteNotificationsWithError(
        const std::shared_ptr<UIApplication>& application, const NSErrorPtr& error) override;
    // Handed to the media package's background-session hook.
    void applicationHandleEventsForBackgroundURLSession(const std::shared_ptr<UIApplication>& application,
                                                        const std::string& identifier,
                                                        std::function<void()> completionHandler) override;
};
