#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/FileURLHandler/FileURLHandler.h"
#include "navigation/startup/CVXAppDelegate.h"
#include "platform/runtime/RCTLog.h"

class RichNotificationsHandler;

// An authorization flow waiting for the browser to hand the app its redirect URL.
class AuthorizationFlowManagerDelegate {
public:
    virtual ~AuthorizationFlowManagerDelegate() = default;
    // YES when the URL was the flow's.
    virtual bool resumeExternalUserAgentFlowWithURL(const std::string& url) = 0;
};

// The application's delegate. Its launch runs in one fixed order: a launch-time file URL
// is taken out of the options; the navigation library's base starts the runtime (main
// bundle: the Info.plist's "JsEntryPoint") and bootstraps navigation; the bundle-loaded
// observer and a fresh dependency provider go in; push monitoring starts with the
// rich-notification handler; the file-URL handler is made; the initial data loads (not
// in the background, always for a file launch); then backup exclusion, the request
// interception, crash reporting and the audio session. Later it routes opened URLs, user
// activities, push-token answers and background-session events, and loads the module
// bundles after each load of the main bundle. Opened files and deep links:
// AppDelegate+LaunchEvents.cpp. Main thread, but for bundleDidLoad and the host's runtime
// callback.
class AppDelegate : public CVXAppDelegate, public RCTHostRuntimeDelegate, public FileURLHandlerDelegate {
public:
    ~AppDelegate() override;
    bool applicationDidFinishLaunchingWithOptions(const std::shared_ptr<UIApplication>& application,
                                                  const UIApplicationLaunchOptions& launchOptions) override;
    void applicationWillEnterForeground(const std::shared_ptr<UIApplication>& application) override;
    void applicationWillResignActive(const std::shared_ptr<UIApplication>& application) override;
    // What the orientation-lock module allows; 0 (the Info.plist's answer) without one.
    UIInterfaceOrientationMask applicationSupportedInterfaceOrientationsForWindow(
        const std::shared_ptr<UIApplication>& application, const std::shared_ptr<UIWindow>& window) override;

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

    // The runtime's callbacks: a started host gets this delegate as its runtime delegate,
    // which keeps the host (weakly) once the host has made its runtime.
    void hostDidStart(const std::shared_ptr<RCTHost>& host) override;
    void hostDidInitializeRuntime(const std::shared_ptr<RCTHost>& host, JSGlobalContextRef runtime) override;
    // The runtime's own modules, for the names no registered class answers.
    std::optional<RCTModuleClass> getModuleClassFromName(const std::string& name) override;
    // The host whose runtime this delegate last heard of; null before, and once it is gone.
    std::shared_ptr<RCTHost> host() const;

    // Opened URLs: a file goes to the file handler; any other URL is recorded with the app
    // that opened it and offered to the optional sign-in and attribution components, then
    // to the linking module. First taker wins.
    bool applicationOpenURL(const std::shared_ptr<UIApplication>& application, const std::string& url,
                            const UIApplicationOpenURLOptions& options) override;
    // The attribution component first, else the linking module.
    bool applicationContinueUserActivity(const std::shared_ptr<UIApplication>& application,
                                         const NSUserActivity& userActivity,
                                         UserActivityRestorationHandler restorationHandler) override;

    // The initial data: start time, background sessions, URL cache, map and casting keys,
    // the attribution component, the launch's source application, analytics, the interface
    // style, the log function and the social-login kit's launch. Runs once in the app's
    // life, whichever path reaches it first.
    void loadInitialData(const std::shared_ptr<UIApplication>& application,
                         const UIApplicationLaunchOptions& launchOptions);
    // NO while the application is in the background.
    bool shouldLoadInitialData() const;
    // Only for the "portal" app type: the documents folder stays out of backups.
    void disableICloudBackupIfNeeded();
    virtual void handleFileURL(const NSURLPtr& url);

    // Launch events. The deep-link state below is shared with the linking module and
    // touched on the main queue only.
    void fileURLHandlerDidProcessFile(const NSURLPtr& originalURL, const std::string& deepLink) override;
    void fileURLHandlerDidFailToProcessFile(const NSURLPtr& originalURL) override;
    void emitNavigateToDeepLink(const std::string& deepLink);
    void retryEmitNavigateToDeepLink(const std::string& deepLink, int retryCount);
    // After each load of the main bundle: the module bundles, then one attempt at a
    // pending link.
    void bundleDidLoad();

    // "iOS-Dev" or "iOS-Prod" (from "IsInternal"), then "-<MobileAppType>" when it has one.
    static std::string crashReportingEnvironment();
    // The runtime's log function: each message to the system log of the Info.plist's
    // "LogSubsystem", category "native" or "javascript", with the level's log type.
    static void logFunction(RCTLogLevel level, RCTLogSource source, const std::string& fileName,
                            int lineNumber, const std::string& message);

    std::shared_ptr<AuthorizationFlowManagerDelegate> authorizationFlowManagerDelegate() const {
        return authorizationFlowManagerDelegate_.lock();
    }
    void setAuthorizationFlowManagerDelegate(std::weak_ptr<AuthorizationFlowManagerDelegate> delegate) {
        authorizationFlowManagerDelegate_ = std::move(delegate);
    }

    const std::optional<std::string>& pendingSharingDeepLink() const { return pendingSharingDeepLink_; }
    bool isLaunchTimeFileURL() const { return isLaunchTimeFileURL_; }
    bool appLoaded() const { return appLoaded_; }
    std::shared_ptr<RichNotificationsHandler> richNotificationsHandler() const {
        return richNotificationsHandler_;
    }
    std::shared_ptr<FileURLHandler> fileURLHandler() const { return fileURLHandler_; }
    // The launch's steps in the order they ran, the initial data's parts as "initial data:
    // <part>" (an optional component the build lacks as "<part> (absent)").
    const std::vector<std::string>& launchSteps() const { return launchSteps_; }

private:
    // Clears the launch-time flags an earlier process left, then takes a launch-time file URL
    // out of the options; answers the options to pass on.
    UIApplicationLaunchOptions takeLaunchTimeFileURL(const UIApplicationLaunchOptions& launchOptions);
    void registerBundleDidLoadObserver();
    void registerNotificationCenterDelegates();
    void makeFileURLHandler();
    void handleLaunchTimeFileURL();
    void startCrashReporting();
    void setUpAudioSession();
    void setUpAttribution(const UIApplicationLaunchOptions& launchOptions);
    void configureAnalytics();
    void setupJSWithLaunchOptions(const UIApplicationLaunchOptions& launchOptions);
    void launchSocialLoginKit(const std::shared_ptr<UIApplication>& application,
                              const UIApplicationLaunchOptions& launchOptions);
    void recordLaunchStep(std::string step);
    void stopDeepLinkRetries(const std::string& deepLink);

    std::shared_ptr<RichNotificationsHandler> richNotificationsHandler_;
    std::shared_ptr<FileURLHandler> fileURLHandler_;
    bool appLoaded_ = false;
    std::optional<std::string> pendingSharingDeepLink_;
    bool isLaunchTimeFileURL_ = false;
    NSURLPtr launchTimeFileURL_;
    std::weak_ptr<AuthorizationFlowManagerDelegate> authorizationFlowManagerDelegate_;
    std::vector<std::string> launchSteps_;
    // Set on the script thread.
    mutable std::mutex hostMutex_;
    std::weak_ptr<RCTHost> host_;
};
