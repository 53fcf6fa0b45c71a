/*
 * Runs the application's launch and answers the system's later calls, from foreground changes to
 * push tokens and the runtime host's callbacks. The launch entry registers the script modules,
 * hands the trimmed options to the base, sets up notifications and file handling, then loads the
 * initial data. A background launch without a file leaves that load to the first foreground entry
 * or opened file, and appLoaded_ keeps these paths from loading twice. Finished steps add their
 * names to launchSteps_, so the list shows how far a launch came. Main-thread calls share the
 * fields without locks; host_ alone is guarded by a mutex.
 */
#include "app/AppDelegate.h"

#include <mutex>

#include "app/BundleURLProvider.h"
#include "app/CustomURLProtocol.h"
#include "app/InfoPlistReader.h"
#include "app/NativeComponents/DeviceModules.h"
#include "app/NativeComponents/InterfaceStyle/InterfaceStyle.h"
#include "app/NativeComponents/ShellModules.h"
#include "app/OptionalComponents.h"
#include "app/RCTImageCache+Limits.h"
#include "app/RichNotificationsHandler/RichNotificationsHandler.h"
#include "app/RunLog.h"
#include "app/URLSourceApplicationsManager/RCTURLSourceApplicationsManager.h"
#include "app/Utilities/Utilities.h"
#include "modules/contacts/RCTZentoPagedContactsModule.h"
#include "modules/dynamicfont/DynamicFont.h"
#include "modules/highlighterview/HighlighterView.h"
#include "modules/imagerounder/RNImageRounder.h"
#include "modules/keyboardinput/RCTCustomInputControllerTemp.h"
#include "modules/keyboardtrackingview/KeyboardTrackingViewTempManager.h"
#include "modules/media/BackgroundSessionManager.h"
#include "modules/media/Edit/RNPhotoEditorViewController.h"
#include "modules/media/Picker/RNMediaPicker.h"
#include "modules/media/RNMediaManagerV2.h"
#include "modules/media/UploadItem/RNUploadItemView.h"
#include "modules/media/Viewfinder/Viewfinder.h"
#include "modules/opusdecode/OpusDecode.h"
#include "modules/safearea/SafeAreaManager.h"
#include "modules/safearea/SafeAreaSpacerView.h"
#include "modules/signature/RSSignatureViewManager.h"
#include "modules/textsize/ZentoRNTextSize.h"
#include "platform/avfoundation/AVAudioSession.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSURLCache.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/OSLog.h"
#include "platform/kits/AnalyticsApp.h"
#include "platform/kits/CastContext.h"
#include "platform/kits/CrashReportingSDK.h"
#include "platform/kits/MapServices.h"
#include "platform/runtime/RCTCoreModules.h"
#include "platform/runtime/RCTHost.h"
#include "services/Browsers/AuthBrowserManager.h"
#include "services/Browsers/ZentoReactNativeWebBrowser.h"
#include "services/Push/PushDock.h"
#include "services/Push/RNBridgeModule.h"
#include "services/SharedStorage/SharedStorage.h"
#include "services/Widgets/RNWidgets.h"

namespace {

// In bytes: 50 * 1,048,576 = 52,428,800. The disk limit, 209,715,200, also fits the 32-bit
// unsigned arithmetic in which both shifts are computed before they widen to size_t.
constexpr size_t kURLCacheMemoryCapacity = 50u << 20;
constexpr size_t kURLCacheDiskCapacity = 200u << 20;
// The casting kit's default media receiver.
constexpr const char* kCastReceiverApplicationID = "CC1AD845";
// The name goes without its extension, which configureAnalytics passes separately.
constexpr const char* kAnalyticsOptionsResource = "GoogleService-Info-fb";
// Kept in the persistent defaults, so the first-run calls in setUpAttribution are skipped on later
// launches too.
constexpr const char* kAlreadyOpened = "alreadyOpened";
// The one app type whose documents stay out of backups.
constexpr const char* kPortalAppType = "portal";

}  // namespace

bool AppDelegate::applicationDidFinishLaunchingWithOptions(const std::shared_ptr<UIApplication>& application,
                                                           const UIApplicationLaunchOptions& launchOptions) {
    NSAssertMainThread();
    RCTImageCacheLimits::install();
    // The app's own modules, before the base makes the runtime host.
    OpusDecode::registerModule();
    RNImageRounder::registerModule();
    RCTZentoPagedContactsModule::registerModule();
    RNMediaManagerV2::registerModule();
    RNMediaPicker::registerModule();
    RNUploadItemViewManager::registerModule();
    RNViewfinderViewManager::registerModule();
    RNPhotoEditorViewController::load();
    ZentoRNTextSize::registerModule();
    RSSignatureViewManager::registerModule();
    KeyboardTrackingViewTempManager::registerModule();
    RCTCustomInputControllerTemp::registerModule();
    HighlighterViewManager::registerModule();
    SafeAreaManager::registerModule();
    SafeAreaSpacerViewManager::registerModule();
    DynamicFont::registerModule();
    SharedStorage::registerModule();
    RNBridgeModule::registerModule();
    RNWidgets::registerModule();
    AuthBrowserManager::registerModule();
    ZentoReactNativeWebBrowser::registerModule();
    RCTURLSourceApplicationsManager::registerModule();
    registerDeviceModules();
    registerShellModules();

    auto passedOn = takeLaunchTimeFileURL(launchOptions);
    recordLaunchStep(isLaunchTimeFileURL_ ? "launch options (file URL taken out)" : "launch options");
    CVXAppDelegate::applicationDidFinishLaunchingWithOptions(application, passedOn);
    recordLaunchStep("runtime and navigation");
    registerBundleDidLoadObserver();
    recordLaunchStep("bundle-loaded observer");
    // The base made one already; the app's modules are made with this one.
    setDependencyProvider(std::make_shared<RCTDependencyProvider>());
    recordLaunchStep("dependency provider");
    registerNotificationCenterDelegates();
    // Has to precede handleLaunchTimeFileURL: handleFileURL does nothing while fileURLHandler_ is
    // null, and the file would be dropped.
    makeFileURLHandler();
    recordLaunchStep("file-URL handler");
    // In the background without a file nothing loads here and appLoaded_ stays false;
    // applicationWillEnterForeground or applicationOpenURL then does the load with empty options.
    // A launch-time file forces the load even in the background.
    if (shouldLoadInitialData() || isLaunchTimeFileURL_) {
        loadInitialData(application, passedOn);
        if (isLaunchTimeFileURL_)
            handleLaunchTimeFileURL();
    }
    disableICloudBackupIfNeeded();
    recordLaunchStep("backup exclusion");
    CustomURLProtocol::install();
    recordLaunchStep("request interception");
    startCrashReporting();
    setUpAudioSession();
    return true;
}

// Takes the string by value and moves it in, so a temporary name is not copied. There is no lock,
// since the callers run in the main-thread launch and load.
void AppDelegate::recordLaunchStep(std::string step) {
    launchSteps_.push_back(std::move(step));
}

// Meant for one run per launch: a second would replace the handler held here, and the push
// library's weak hold would not keep the first one alive.
void AppDelegate::registerNotificationCenterDelegates() {
    // The push library takes native delegates only once it monitors.
    PushDock::startMonitorNotifications();
    recordLaunchStep("push monitoring");
    // Kept here: the push library holds its native delegates weakly.
    richNotificationsHandler_ = std::make_shared<RichNotificationsHandler>();
    PushDock::addNativeDelegate(richNotificationsHandler_);
    recordLaunchStep("rich-notification handler");
}

// Tests for "not background" rather than "active", because an ordinary launch is still inactive at
// this point and would otherwise skip its load.
bool AppDelegate::shouldLoadInitialData() const {
    return UIApplication::sharedApplication()->applicationState() != UIApplicationState::Background;
}

// The options matter to attribution, the source-application record and social login. When the load
// comes from a foreground entry or an opened file they are an empty object, so those parts start
// without launch data.
void AppDelegate::loadInitialData(const std::shared_ptr<UIApplication>& application,
                                  const UIApplicationLaunchOptions& launchOptions) {
    NSAssertMainThread();
    // Every path checks the flag before it calls, but the load itself is what must never
    // run twice (a second URL cache, a second analytics configuration, the attribution
    // session started again), so it guards itself too.
    if (appLoaded_)
        return;
    // Set before the work, so a call that re-enters during the load returns at once. It also means
    // that a load which throws partway is not tried again.
    appLoaded_ = true;
    // Called after each part, so the last entry names the last part that finished: step("casting")
    // adds "initial data: casting".
    auto step = [this](const std::string& part) { recordLaunchStep("initial data: " + part); };
    Utilities::saveAppStartTime();
    step("start time");
    BackgroundSessionManager::sharedInstance().initialize();
    step("background sessions");
    // Memory capacity comes first, then disk. Both are size_t, so swapped arguments would compile
    // without a warning.
    NSURLCache::setSharedURLCache(
        std::make_shared<NSURLCache>(kURLCacheMemoryCapacity, kURLCacheDiskCapacity));
    step("URL cache");
    // Without a key the map kit is not called at all, and the recorded step says so.
    auto mapsKey = InfoPlistReader::sharedInstance().getGoogleMapsAPIKey();
    if (mapsKey)
        MapServices::provideAPIKey(*mapsKey);
    step(mapsKey ? "map key" : "map key (none)");
    CastContext::setSharedInstanceWithOptions(CastOptions{CastDiscoveryCriteria{kCastReceiverApplicationID}});
    step("casting");
    setUpAttribution(launchOptions);
    // setUpAttribution returns silently when the module is absent, so the class is looked up again
    // here to name the step.
    step(NSClassFromString(OptionalComponents::kAttributionModule) ? "attribution" : "attribution (absent)");
    RCTURLSourceApplicationsManager::registerUrlOpened(launchOptions);
    step("launch source application");
    configureAnalytics();
    step("analytics");
    InterfaceStyle::loadAndApplyStyleOverride();
    step("interface style");
    setupJSWithLaunchOptions(launchOptions);
    step("log function");
    launchSocialLoginKit(application, launchOptions);
    step(NSClassFromString(OptionalComponents::kSocialLoginAppDelegate) ? "social login"
                                                                        : "social login (absent)");
}

// The component is found by name at run time, so a build without it still links. In such a build
// the method leaves before touching the defaults, and a later build that has the module still gets
// its first-run calls.
void AppDelegate::setUpAttribution(const UIApplicationLaunchOptions& launchOptions) {
    using namespace OptionalComponents;
    auto module = NSClassFromString(kAttributionModule);
    if (!module)
        return;
    auto defaults = NSUserDefaults::standardUserDefaults();
    // A key never written reads as false, which selects the first-run path. Its calls go out
    // before the session starts below, and the flag is written after them.
    if (!defaults->boolForKey(kAlreadyOpened)) {
        sendIfAnswered(module, "delayInitToCheckForSearchAds");
        auto sdk = objectOf(sendToClassIfAnswered(kAttributionSDK, "getInstance"));
        sendIfAnswered(sdk, "ignoreAppleSearchAdsTestData");
        defaults->setBool(true, kAlreadyOpened);
    }
    sendIfAnswered(module, "initSessionWithLaunchOptions:isReferrable:", {launchOptions, true});
}

void AppDelegate::configureAnalytics() {
    // A missing file reaches the kit as null options, not as a skipped call.
    auto path = NSBundle::mainBundle()->pathForResource(kAnalyticsOptionsResource, "plist");
    // A package without the options file, or with one the kit refuses, runs without
    // analytics.
    AnalyticsApp::configureWithOptions(path ? AnalyticsOptions::initWithContentsOfFile(*path) : nullptr);
}

// Does not use the options. On a background launch the log function goes in only when the
// postponed load runs. The Trace threshold lets the lowest level through, leaving the filtering to
// logFunction.
void AppDelegate::setupJSWithLaunchOptions(const UIApplicationLaunchOptions&) {
    RCTSetLogFunction(&AppDelegate::logFunction);
    RCTSetLogThreshold(RCTLogLevel::Trace);
}

// The same shared instance is later the first component offered an opened URL in
// applicationOpenURL.
void AppDelegate::launchSocialLoginKit(const std::shared_ptr<UIApplication>& application,
                                       const UIApplicationLaunchOptions& launchOptions) {
    using namespace OptionalComponents;
    auto kit = objectOf(sendToClassIfAnswered(kSocialLoginAppDelegate, "sharedInstance"));
    sendIfAnswered(kit, "application:didFinishLaunchingWithOptions:", {application, launchOptions});
}

void AppDelegate::disableICloudBackupIfNeeded() {
    // Compares two optionals, so a missing app type is simply unequal and returns like any other
    // type. The match is case-sensitive.
    if (InfoPlistReader::sharedInstance().getMobileAppType() != std::optional<std::string>(kPortalAppType))
        return;
    auto documents = NSFileManager::defaultManager()->URLsForDirectory(NSDocumentDirectory, NSUserDomainMask);
    if (documents.empty())
        return;
    // A refusal leaves the documents in the backups; nothing else depends on it.
    documents.front()->setResourceValue(PlistValue(true), NSURLIsExcludedFromBackupKey);
}

// An internal build of type "portal" gives "iOS-Dev-portal". A missing or empty type in a
// production build gives "iOS-Prod", with no trailing dash.
std::string AppDelegate::crashReportingEnvironment() {
    const auto& reader = InfoPlistReader::sharedInstance();
    std::string environment = std::string("iOS-") + (reader.isInternal() ? "Dev" : "Prod");
    auto appType = reader.getMobileAppType();
    if (appType && !appType->empty())
        environment += "-" + *appType;
    return environment;
}

// The DSN is passed on as read. The kit judges it, and isEnabled afterwards only picks the step's
// name; the launch goes on either way.
void AppDelegate::startCrashReporting() {
    auto dsn = InfoPlistReader::sharedInstance().getCrashReportingDSN();
    CrashReportingSDK::startWithOptions(CrashReportingOptions{dsn, crashReportingEnvironment()});
    recordLaunchStep(CrashReportingSDK::isEnabled() ? "crash reporting" : "crash reporting (no valid DSN)");
}

// Playback sounds even with the silent switch on, and mixing leaves other apps' audio running. An
// error is dropped, so the step is recorded whether or not the category was accepted.
void AppDelegate::setUpAudioSession() {
    NSErrorPtr ignored;
    AVAudioSession::sharedInstance().setCategory(AVAudioSessionCategoryPlayback,
                                                 AVAudioSessionCategoryOptionMixWithOthers, &ignored);
    recordLaunchStep("audio session");
}

void AppDelegate::logFunction(RCTLogLevel level, RCTLogSource source, const std::string& fileName,
                              int lineNumber, const std::string& message) {
    // Made once for the main bundle, on whichever thread logs first (a test process changes
    // the main bundle between its cases).
    struct Logs {
        // The cache key: when the main bundle's path differs from it, both logs are made anew.
        std::string bundlePath;
        os_log_t native, javaScript;
    };
    // Neither object is ever deleted, so a thread that logs while static objects are being
    // destroyed at exit still finds them alive.
    static auto* mutex = new std::mutex;
    static auto* logs = new Logs;
    os_log_t log;
    {
        auto bundle = NSBundle::mainBundle();
        std::lock_guard lock(*mutex);
        if (!logs->native || logs->bundlePath != bundle->bundlePath()) {
            // The Info.plist's subsystem wins; the bundle identifier serves only when there is
            // none.
            auto name = InfoPlistReader::sharedInstance().getLogSubsystem();
            std::string subsystem = name ? *name : bundle->bundleIdentifier().value_or("");
            *logs = {bundle->bundlePath(), os_log_create(subsystem, "native"),
                     os_log_create(subsystem, "javascript")};
        }
        // Copied out under the lock, because another thread may replace *logs afterwards. The
        // writing below then needs no lock and holds up no other logger.
        log = source == RCTLogSource::JavaScript ? logs->javaScript : logs->native;
    }
    // Relies on the levels' ascending order. Warning fails the first test and passes the second,
    // giving INFO; Error passes neither and gives ERROR.
    os_log_type_t type = level <= RCTLogLevel::Trace     ? OS_LOG_TYPE_DEBUG
                         : level <= RCTLogLevel::Warning ? OS_LOG_TYPE_INFO
                                                         : OS_LOG_TYPE_ERROR;
    // The message is an argument to a fixed "%s", so percent signs in it are printed and not read
    // as formats.
    if (os_log_type_enabled(log, type))
        os_log_with_type(log, type, "%s", message.c_str());
    // Stands outside the enabled check, so RunLog gets the message even when the system log drops
    // its type.
    RunLog::echoIfProblem(level, source, fileName, lineNumber, message);
}

// Performs the load that a background launch put off. A pending link starts again at count 0,
// which allows up to 51 attempts with 50 waits of 0.2 seconds, about 10 seconds in all.
void AppDelegate::applicationWillEnterForeground(const std::shared_ptr<UIApplication>& application) {
    NSAssertMainThread();
    if (!appLoaded_)
        loadInitialData(UIApplication::sharedApplication(), ScriptValue::object());
    // The field stays: the retries clear it once the link is delivered.
    if (pendingSharingDeepLink_)
        retryEmitNavigateToDeepLink(*pendingSharingDeepLink_, 0);
}

void AppDelegate::applicationWillResignActive(const std::shared_ptr<UIApplication>& application) {
    // Launch ran this already; setting the same attribute again changes nothing.
    disableICloudBackupIfNeeded();
}

UIInterfaceOrientationMask AppDelegate::applicationSupportedInterfaceOrientationsForWindow(
    const std::shared_ptr<UIApplication>& application, const std::shared_ptr<UIWindow>& window) {
    auto answer = OptionalComponents::sendToClassIfAnswered(OptionalComponents::kOrientationLock,
                                                            "supportedInterfaceOrientations");
    // The pointer form of any_cast gives null on a type mismatch where the value form would throw,
    // so an absent module and an answer of another type both end as 0.
    const auto* mask = answer ? std::any_cast<UIInterfaceOrientationMask>(&*answer) : nullptr;
    return mask ? *mask : 0;
}

// Also serves sourceURLForBridge. The entry point is read at each call, and a missing one and an
// empty one are treated alike.
NSURLPtr AppDelegate::bundleURL() {
    auto entryPoint = InfoPlistReader::sharedInstance().getJsEntryPoint();
    if (!entryPoint || entryPoint->empty()) {
        NSLog("The Info.plist names no script entry point (JsEntryPoint)");
        return nullptr;
    }
    return BundleURLProvider::jsBundleURLForBundleRoot(*entryPoint);
}

void AppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(
    const std::shared_ptr<UIApplication>& application, const NSData& deviceToken) {
    PushDock::didRegisterForRemoteNotificationsWithDeviceToken(deviceToken);
}

void AppDelegate::applicationDidFailToRegisterForRemoteNotificationsWithError(
    const std::shared_ptr<UIApplication>& application, const NSErrorPtr& error) {
    PushDock::didFailToRegisterForRemoteNotificationsWithError(error);
}

void AppDelegate::applicationHandleEventsForBackgroundURLSession(
    const std::shared_ptr<UIApplication>& application, const std::string& identifier,
    std::function<void()> completionHandler) {
    // The handler is moved on and no copy stays here, so calling it is up to the manager. The
    // system waits for that call to learn that the app is done with the session's events.
    BackgroundSessionManager::sharedInstance().onHandleEventsForBackgroundURLSession(
        identifier, std::move(completionHandler));
}

// Without this the host would have no runtime delegate to tell of its runtime, and host() would
// stay null.
void AppDelegate::hostDidStart(const std::shared_ptr<RCTHost>& host) {
    host->setRuntimeDelegate(weakSelf<AppDelegate>());
}

// A later host replaces the earlier one. The lock pairs with host(), which other threads may call
// meanwhile.
void AppDelegate::hostDidInitializeRuntime(const std::shared_ptr<RCTHost>& host, JSGlobalContextRef) {
    std::lock_guard lock(hostMutex_);
    host_ = host;
}

// The returned shared pointer keeps the host alive while the caller uses it, as bundleDidLoad
// does; callers must still check for null.
std::shared_ptr<RCTHost> AppDelegate::host() const {
    std::lock_guard lock(hostMutex_);
    return host_.lock();
}

std::optional<RCTModuleClass> AppDelegate::getModuleClassFromName(const std::string& name) {
    return RCTCoreModuleClassFromName(name);
}
