#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/CompletionLedger.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSUserActivity.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/quartz/CGGeometry.h"
#include "platform/uikit/UITraitCollection.h"
#include "platform/uikit/UIViewController.h"

class UIApplication;
class UIWindow;
class UIKeyboardSystem;
class UIView;
class UIScene;
class UIWindowScene;
class NSTimer;

enum class UIApplicationState : int { Active = 0, Inactive = 1, Background = 2 };

enum class UIBackgroundFetchResult : unsigned long { NewData = 0, NoData = 1, Failed = 2 };

using UIBackgroundTaskIdentifier = unsigned long;
inline constexpr UIBackgroundTaskIdentifier UIBackgroundTaskInvalid = 0;

// The URL that opens the app's page in the system's settings.
inline const char* const UIApplicationOpenSettingsURLString = "app-settings:";

// Launch options and open-URL options: script-like values keyed by the platform's names.
using UIApplicationLaunchOptions = ScriptValue;
using UIApplicationOpenURLOptions = ScriptValue;

inline const NSNotificationName UIApplicationDidFinishLaunchingNotification =
    "UIApplicationDidFinishLaunchingNotification";
inline const NSNotificationName UIApplicationDidBecomeActiveNotification =
    "UIApplicationDidBecomeActiveNotification";
inline const NSNotificationName UIApplicationWillResignActiveNotification =
    "UIApplicationWillResignActiveNotification";
inline const NSNotificationName UIApplicationDidEnterBackgroundNotification =
    "UIApplicationDidEnterBackgroundNotification";
inline const NSNotificationName UIApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";
inline const NSNotificationName UIApplicationWillTerminateNotification =
    "UIApplicationWillTerminateNotification";

// The application's delegate: its window and its answers to the application's events.
class UIApplicationDelegate {
public:
    virtual ~UIApplicationDelegate() = default;

    virtual std::shared_ptr<UIWindow> window() const { return window_; }
    virtual void setWindow(std::shared_ptr<UIWindow> window) { window_ = std::move(window); }

    virtual bool applicationWillFinishLaunchingWithOptions(const std::shared_ptr<UIApplication>& app,
                                                           const UIApplicationLaunchOptions& options) {
        return true;
    }
    virtual bool applicationDidFinishLaunchingWithOptions(const std::shared_ptr<UIApplication>& app,
                                                          const UIApplicationLaunchOptions& options) {
        return true;
    }
    virtual void applicationDidBecomeActive(const std::shared_ptr<UIApplication>& app) {}
    virtual void applicationWillResignActive(const std::shared_ptr<UIApplication>& app) {}
    virtual void applicationDidEnterBackground(const std::shared_ptr<UIApplication>& app) {}
    virtual void applicationWillEnterForeground(const std::shared_ptr<UIApplication>& app) {}
    virtual void applicationWillTerminate(const std::shared_ptr<UIApplication>& app) {}
    // A URL opened the application. NO: not handled.
    virtual bool applicationOpenURL(const std::shared_ptr<UIApplication>& app, const std::string& url,
                                    const UIApplicationOpenURLOptions& options) {
        return false;
    }
    // The system hands the app an activity to continue (a universal link, a handed-off
    // task). NO: not handled. The restoration handler takes the objects that should
    // restore the activity's state.
    using UserActivityRestorationHandler = std::function<void(const std::vector<std::shared_ptr<NSObject>>&)>;
    virtual bool applicationContinueUserActivity(const std::shared_ptr<UIApplication>& app,
                                                 const NSUserActivity& userActivity,
                                                 UserActivityRestorationHandler restorationHandler) {
        return false;
    }
    // The answer to registerForRemoteNotifications: the device token, or why there is none.
    virtual void applicationDidRegisterForRemoteNotificationsWithDeviceToken(
        const std::shared_ptr<UIApplication>& app, const NSData& deviceToken) {}
    virtual void applicationDidFailToRegisterForRemoteNotificationsWithError(
        const std::shared_ptr<UIApplication>& app, const NSErrorPtr& error) {}
    // A remote notification with content to fetch arrived; the completion, called exactly
    // once, says what the fetch found. A delegate that does not take such notifications
    // answers no data.
    virtual void applicationDidReceiveRemoteNotification(
        const std::shared_ptr<UIApplication>& app, const ScriptValue& userInfo,
        std::function<void(UIBackgroundFetchResult)> completionHandler) {
        completionHandler(UIBackgroundFetchResult::NoData);
    }
    // Events of a background URL session arrived while the app was not running it; the
    // completion tells the system they were handled.
    virtual void applicationHandleEventsForBackgroundURLSession(const std::shared_ptr<UIApplication>& app,
                                                                const std::string& identifier,
                                                                std::function<void()> completionHandler) {}
    // Zero lets the application answer from its property list (or the device default).
    virtual UIInterfaceOrientationMask applicationSupportedInterfaceOrientationsForWindow(
        const std::shared_ptr<UIApplication>& app, const std::shared_ptr<UIWindow>& window) {
        return 0;
    }

private:
    std::shared_ptr<UIWindow> window_;
};

// The running application: one per process. Holds its delegate, knows its windows (in
// order, back to front) and the key window, reports the status bar's frame and its own
// state, opens URLs through the schemes registered as handled, and runs background
// tasks.
class UIApplication : public NSObject {
public:
    static std::shared_ptr<UIApplication> sharedApplication();
    // Drops the shared application (tests start over).
    static void resetSharedApplication();

    std::shared_ptr<UIApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<UIApplicationDelegate> delegate) { delegate_ = std::move(delegate); }

    // Launch: will-finish, did-finish and the did-finish-launching notification, then
    // the application becomes active. Answers the delegate's did-finish answer.
    bool launchWithOptions(const UIApplicationLaunchOptions& options = ScriptValue::object());
    // A launch by the system for work in the background (a fetch, a push, a background
    // session's events): the same calls, in the background state, where the application
    // stays until it is brought to the foreground.
    bool launchIntoBackgroundWithOptions(const UIApplicationLaunchOptions& options = ScriptValue::object());

    // Visible windows, sorted by window level (stable: at one level, in the order they
    // were shown).
    std::vector<std::shared_ptr<UIWindow>> windows() const;
    std::shared_ptr<UIWindow> keyWindow() const { return keyWindow_.lock(); }

    // The scenes the system has connected: the application's own window scene first (made
    // on first use), then those connected since, in order.
    std::vector<std::shared_ptr<UIScene>> connectedScenes();
    std::shared_ptr<UIWindowScene> mainWindowScene();
    // The system's side: another scene is connected or goes away.
    void connectScene(const std::shared_ptr<UIScene>& scene);
    void disconnectScene(const std::shared_ptr<UIScene>& scene);

    // The status bar: the top safe-area inset of the screen, full width; the empty
    // rectangle while the key window's shown controller hides it.
    CGRect statusBarFrame() const;
    bool isStatusBarHidden() const;
    UIStatusBarStyle statusBarStyle() const;

    UIApplicationState applicationState() const { return state_; }
    // Moves the application to another state with the delegate calls and notifications
    // that go with it (active ↔ inactive ↔ background).
    void setApplicationState(UIApplicationState state);

    // URL schemes that some app on the device handles ("https", "tel", "mailto"), besides
    // those of the installed apps (InstalledApplications.h), which canOpenURL also answers for.
    void registerHandledURLScheme(const std::string& scheme,
                                  std::function<bool(const std::string& url)> handler = {});
    void unregisterHandledURLScheme(const std::string& scheme);
    bool canOpenURL(const std::string& url) const;
    // Opens the URL when its scheme is handled; the completion (on the main queue, on a
    // later turn) hears whether it was. Every URL asked for is recorded.
    void openURL(const std::string& url, const UIApplicationOpenURLOptions& options = ScriptValue::object(),
                 std::function<void(bool success)> completion = nullptr);
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }

    // Background time: once the application is in the background, its tasks may run for
    // kBackgroundTaskTime seconds on the platform clock; then every task still running
    // hears its expiration handler. A task asked for after that time is refused
    // (UIBackgroundTaskInvalid).
    static constexpr double kBackgroundTaskTime = 30;
    UIBackgroundTaskIdentifier beginBackgroundTaskWithName(const std::string& name,
                                                           std::function<void()> expirationHandler);
    UIBackgroundTaskIdentifier beginBackgroundTaskWithExpirationHandler(std::function<void()> handler) {
        return beginBackgroundTaskWithName("", std::move(handler));
    }
    void endBackgroundTask(UIBackgroundTaskIdentifier identifier);
    size_t runningBackgroundTaskCount() const { return backgroundTasks_.size(); }
    // The system runs out of background time: every running task's expiration handler runs.
    void expireBackgroundTasks();
    // In the background, what is left of the background time; otherwise a very large number.
    double backgroundTimeRemaining() const;

    UIInterfaceOrientationMask supportedInterfaceOrientationsForWindow(
        const std::shared_ptr<UIWindow>& window);

    // The style every window shows unless it or its controllers override it.
    UIUserInterfaceStyle overrideUserInterfaceStyle() const { return overrideUserInterfaceStyle_; }
    void setOverrideUserInterfaceStyle(UIUserInterfaceStyle style);
    // The system's own appearance (light or dark), changed by the user.
    UIUserInterfaceStyle systemUserInterfaceStyle() const { return systemStyle_; }
    void setSystemUserInterfaceStyle(UIUserInterfaceStyle style);
    UIUserInterfaceStyle effectiveUserInterfaceStyle() const;

    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }
    long applicationIconBadgeNumber() const { return badgeNumber_; }
    void setApplicationIconBadgeNumber(long number) { badgeNumber_ = number; }
    // Asks the push service for a device token; the delegate hears the token or the error
    // on a later main-queue turn.
    void registerForRemoteNotifications();
    void unregisterForRemoteNotifications();
    // A token was handed out and not given up since.
    bool isRegisteredForRemoteNotifications() const { return registeredForRemoteNotifications_; }

    // The system's side of remote notifications: the service answers registrations with
    // this token (32 fixed bytes unless set) or, once an error is set, with the error;
    // background deliveries with a fetch completion, and the ledger of those completions.
    void setRemoteNotificationDeviceToken(NSData token) { remoteToken_ = std::move(token); }
    void setRemoteNotificationRegistrationError(NSErrorPtr error) {
        remoteRegistrationError_ = std::move(error);
    }
    void deliverRemoteNotification(const ScriptValue& userInfo);
    // What the app's fetch completions answered, in the order they were called.
    std::vector<UIBackgroundFetchResult> backgroundFetchResults() const;
    const CompletionLedger& completionLedger() const { return ledger_; }

    // Platform side: windows report when they are shown, hidden and made key.
    void windowDidBecomeVisible(const std::shared_ptr<UIWindow>& window);
    void windowDidBecomeHidden(const std::shared_ptr<UIWindow>& window);
    void windowDidBecomeKey(const std::shared_ptr<UIWindow>& window);

    // The system keyboard and the first responder of this application (made on first use).
    UIKeyboardSystem& keyboardSystem();
    // Sends an action to a target; with no target, to the first responder. NO when there
    // is no receiver.
    using Action = std::function<void(const std::shared_ptr<UIView>& receiver)>;
    bool sendAction(const Action& action, const std::shared_ptr<UIView>& target);

private:
    void traitsDidChange();
    // Arms the expiry of the background time while tasks run in the background, and
    // disarms it otherwise.
    void updateBackgroundExpiry();
    bool finishLaunching(const UIApplicationLaunchOptions& options);

    std::shared_ptr<UIApplicationDelegate> delegate_;
    std::vector<std::weak_ptr<UIWindow>> windows_;
    std::weak_ptr<UIWindow> keyWindow_;
    std::shared_ptr<UIWindowScene> mainWindowScene_;
    std::vector<std::shared_ptr<UIScene>> otherScenes_;
    std::shared_ptr<UIKeyboardSystem> keyboardSystem_;
    UIApplicationState state_ = UIApplicationState::Inactive;
    // The system's settings app handles its own scheme.
    std::map<std::string, std::function<bool(const std::string&)>> schemes_{{"app-settings", nullptr}};
    std::vector<std::string> openedURLs_;
    std::map<UIBackgroundTaskIdentifier, std::pair<std::string, std::function<void()>>> backgroundTasks_;
    UIBackgroundTaskIdentifier nextTask_ = 1;
    double backgroundDeadline_ = 0;
    std::shared_ptr<NSTimer> backgroundExpiry_;
    UIUserInterfaceStyle overrideUserInterfaceStyle_ = UIUserInterfaceStyle::Unspecified;
    UIUserInterfaceStyle systemStyle_ = UIUserInterfaceStyle::Light;
    bool idleTimerDisabled_ = false;
    long badgeNumber_ = 0;
    bool registeredForRemoteNotifications_ = false;
    NSData remoteToken_{std::vector<uint8_t>{0xc0, 0xff, 0xee, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                             0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10, 0x11, 0x12,
                                             0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c}};
    NSErrorPtr remoteRegistrationError_;
    CompletionLedger ledger_;
    std::shared_ptr<std::vector<UIBackgroundFetchResult>> fetchResults_ =
        std::make_shared<std::vector<UIBackgroundFetchResult>>();
    std::shared_ptr<std::mutex> fetchResultsMutex_ = std::make_shared<std::mutex>();
};
