#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/FileURLHandler/FileURLHandler.h"
#include "navigation/startup/CVXAppDelegate.h"

class RichNotificationsHandler;

// The application's delegate: the navigation library's launch with the main script
// bundle named by the Info.plist's "JsEntryPoint", the push library as the
// notification centre's delegate with the remote-registration answers forwarded to it,
// the shared URL cache and the request interception (CustomURLProtocol).
// After each load of the main bundle it loads the module bundles; opened files and URLs
// reach the scripts as deep links (AppDelegate+LaunchEvents.cpp).
class AppDelegate : public CVXAppDelegate, public FileURLHandlerDelegate {
public:
    ~AppDelegate() override;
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

    // Launch events. The deep-link state below is shared with the linking module and
    // touched on the main queue only.
    bool applicationOpenURL(const std::shared_ptr<UIApplication>& application, const std::string& url,
                            const UIApplicationOpenURLOptions& options) override;
    void applicationWillEnterForeground(const std::shared_ptr<UIApplication>& application) override;
    virtual void handleFileURL(const NSURLPtr& url);
    void fileURLHandlerDidProcessFile(const NSURLPtr& originalURL, const std::string& deepLink) override;
    void fileURLHandlerDidFailToProcessFile(const NSURLPtr& originalURL) override;
    void emitNavigateToDeepLink(const std::string& deepLink);
    void retryEmitNavigateToDeepLink(const std::string& deepLink, int retryCount);
    // After each load of the main bundle: the module bundles, then one attempt at a
    // pending link.
    void bundleDidLoad();

    const std::optional<std::string>& pendingSharingDeepLink() const { return pendingSharingDeepLink_; }
    bool isLaunchTimeFileURL() const { return isLaunchTimeFileURL_; }
    std::shared_ptr<RichNotificationsHandler> richNotificationsHandler() const {
        return richNotificationsHandler_;
    }

private:
    // Takes a launch-time file URL out of the options; answers the options to pass on.
    UIApplicationLaunchOptions takeLaunchTimeFileURL(const UIApplicationLaunchOptions& launchOptions);
    void registerLaunchEventHandlers(const UIApplicationLaunchOptions& launchOptions);
    void stopDeepLinkRetries(const std::string& deepLink);

    std::shared_ptr<RichNotificationsHandler> richNotificationsHandler_;
    std::shared_ptr<FileURLHandler> fileURLHandler_;
    std::optional<std::string> pendingSharingDeepLink_;
    bool isLaunchTimeFileURL_ = false;
    NSURLPtr launchTimeFileURL_;
};
