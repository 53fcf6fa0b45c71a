#pragma once

#include <memory>

#include "navigation/startup/CVXAppDelegate.h"

// The application's delegate: the navigation library's launch with the main script
// bundle named by the Info.plist's "JsEntryPoint", and the push library as the
// notification centre's delegate with the remote-registration answers forwarded to it.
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
};
