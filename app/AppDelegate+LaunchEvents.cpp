// The application delegate's launch events: opened files become deep links that reach the
// scripts as their initial URL or as linking events, opened URLs and user activities go to
// the first part that takes them, and each load of the main bundle loads the module
// bundles.

#include "app/AppDelegate.h"
#include "app/MultiBundleLoader/MultiBundleLoader.h"
#include "app/OptionalComponents.h"
#include "app/URLSourceApplicationsManager/RCTURLSourceApplicationsManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSThread.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTLinkingManager.h"
#include "platform/runtime/RCTNotifications.h"
#include "platform/runtime/RCTRootViewFactory.h"
#include "platform/uikit/UIApplicationLaunchOptionsKeys.h"

namespace {

// Standard user defaults that carry a launch-time file's link to the scripts' first
// question for the initial URL.
constexpr const char* kFileURLProcessingInProgress = "RCTFileURLProcessingInProgress";
constexpr const char* kGetInitialURLCalled = "RCTGetInitialURLCalled";
constexpr const char* kPendingInitialDeepLink = "RCTPendingInitialDeepLink";

constexpr double kFirstDeepLinkAttemptDelay = 0.1;
constexpr double kDeepLinkRetryInterval = 0.2;
constexpr int kLastDeepLinkRetry = 50;

constexpr int64_t nanoseconds(double seconds) {
    return static_cast<int64_t>(seconds * 1e9);
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The scripts' initial-URL question: a launch-time file's link once it is there, null
// while its copy is still running (the link then comes as an event), else the linking
// module's own answer with file URLs hidden.
void answerInitialURL(const RCTLinkingManager::InitialURLOperation& original, RCTPromiseResolveBlock resolve,
                      RCTPromiseRejectBlock reject) {
    auto defaults = NSUserDefaults::standardUserDefaults();
    if (auto link = defaults->stringForKey(kPendingInitialDeepLink)) {
        defaults->removeObjectForKey(kPendingInitialDeepLink);
        defaults->removeObjectForKey(kFileURLProcessingInProgress);
        defaults->synchronize();
        return resolve(*link);
    }
    if (defaults->boolForKey(kFileURLProcessingInProgress)) {
        defaults->setBool(true, kGetInitialURLCalled);
        defaults->synchronize();
        return resolve(ScriptValue());
    }
    original(
        [resolve](const ScriptValue& value) {
            if (value.is_string() && startsWith(value.get<std::string>(), "file://"))
                return resolve(ScriptValue());
            resolve(value);
        },
        reject);
}

}  // namespace

AppDelegate::~AppDelegate() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

UIApplicationLaunchOptions AppDelegate::takeLaunchTimeFileURL(
    const UIApplicationLaunchOptions& launchOptions) {
    // The flags belong to one launch's file: a process that died while copying one left
    // them in the persistent defaults, where they would answer every later initial-URL
    // question with null (or with that old file's link).
    auto defaults = NSUserDefaults::standardUserDefaults();
    for (const char* key : {kFileURLProcessingInProgress, kGetInitialURLCalled, kPendingInitialDeepLink})
        defaults->removeObjectForKey(key);
    defaults->synchronize();
    UIApplicationLaunchOptions passedOn = launchOptions.is_object() ? launchOptions : ScriptValue::object();
    auto found = passedOn.find(UIApplicationLaunchOptionsURLKey);
    if (found == passedOn.end() || !found->is_string())
        return passedOn;
    auto url = NSURL::URLWithString(found->get<std::string>());
    if (!url || url->scheme() != std::optional<std::string>("file"))
        return passedOn;
    launchTimeFileURL_ = url;
    isLaunchTimeFileURL_ = true;
    passedOn.erase(UIApplicationLaunchOptionsURLKey);
    return passedOn;
}

void AppDelegate::registerBundleDidLoadObserver() {
    // Out, then in: exactly one registration, however often the launch runs.
    auto& center = NSNotificationCenter::defaultCenter();
    center.removeObserver(this, RCTInstanceDidLoadBundleNotification, nullptr);
    std::weak_ptr<AppDelegate> weak = weakSelf<AppDelegate>();
    center.addObserver(this, RCTInstanceDidLoadBundleNotification, nullptr, [weak](const NSNotification&) {
        if (auto delegate = weak.lock())
            delegate->bundleDidLoad();
    });
}

void AppDelegate::makeFileURLHandler() {
    RCTLinkingManager::replaceGetInitialURL(answerInitialURL);
    fileURLHandler_ = std::make_shared<FileURLHandler>();
    fileURLHandler_->setDelegate(weakSelf<AppDelegate>());
}

void AppDelegate::handleLaunchTimeFileURL() {
    auto defaults = NSUserDefaults::standardUserDefaults();
    defaults->setBool(true, kFileURLProcessingInProgress);
    defaults->synchronize();
    handleFileURL(launchTimeFileURL_);
    recordLaunchStep("launch-time file");
}

void AppDelegate::bundleDidLoad() {
    // The runtime posts on the main thread; the deep-link state is the main queue's alone,
    // so a post from elsewhere hops there.
    if (!NSThread::isMainThread()) {
        std::weak_ptr<AppDelegate> weak = weakSelf<AppDelegate>();
        dispatch_async(dispatch_get_main_queue(), [weak] {
            if (auto delegate = weak.lock())
                delegate->bundleDidLoad();
        });
        return;
    }
    auto host = this->host();
    if (auto instance = host ? host->instance() : nullptr)
        MultiBundleLoader::sharedInstance()->setupWithInstance(instance);
    if (pendingSharingDeepLink_) {
        // One attempt: with the field cleared, a scheduled retry finds nothing to do.
        auto link = std::move(*pendingSharingDeepLink_);
        pendingSharingDeepLink_.reset();
        retryEmitNavigateToDeepLink(link, 0);
    }
}

bool AppDelegate::applicationOpenURL(const std::shared_ptr<UIApplication>& application,
                                     const std::string& url, const UIApplicationOpenURLOptions& options) {
    NSAssertMainThread();
    using namespace OptionalComponents;
    auto source = script::stringForKey(options, UIApplicationOpenURLOptionsSourceApplicationKey);
    auto parsed = NSURL::URLWithString(url);
    if (parsed && parsed->scheme() == std::optional<std::string>("file")) {
        // A file opened while the app was in the background is its first work.
        if (!appLoaded_)
            loadInitialData(application, ScriptValue::object());
        handleFileURL(parsed);
        return true;
    }
    RCTURLSourceApplicationsManager::registerUrlOpened(url, source);
    ScriptValue annotation = options.is_object()
                                 ? options.value(UIApplicationOpenURLOptionsAnnotationKey, ScriptValue())
                                 : ScriptValue();
    auto socialLogin = objectOf(sendToClassIfAnswered(kSocialLoginAppDelegate, "sharedInstance"));
    if (isYes(sendIfAnswered(socialLogin, "application:openURL:sourceApplication:annotation:",
                             {application, url, source, annotation})))
        return true;
    if (isYes(sendToClassIfAnswered(kSocialLoginModule,
                                    "application:openURL:options:", {application, url, options})))
        return true;
    if (auto flow = authorizationFlowManagerDelegate(); flow && flow->resumeExternalUserAgentFlowWithURL(url))
        return true;
    auto attribution = objectOf(sendToClassIfAnswered(kAttributionModule, "sharedInstance"));
    if (isYes(sendIfAnswered(attribution, "application:openURL:options:", {application, url, options})))
        return true;
    return RCTLinkingManager::applicationOpenURL(url);
}

bool AppDelegate::applicationContinueUserActivity(const std::shared_ptr<UIApplication>& application,
                                                  const NSUserActivity& userActivity,
                                                  UserActivityRestorationHandler restorationHandler) {
    NSAssertMainThread();
    using namespace OptionalComponents;
    if (isYes(sendToClassIfAnswered(kAttributionModule, "continueUserActivity:", {userActivity})))
        return true;
    return RCTLinkingManager::continueUserActivity(userActivity);
}

void AppDelegate::handleFileURL(const NSURLPtr& url) {
    if (fileURLHandler_)
        fileURLHandler_->handleFileURL(url);
}

void AppDelegate::fileURLHandlerDidProcessFile(const NSURLPtr& originalURL, const std::string& deepLink) {
    NSAssertMainThread();
    auto defaults = NSUserDefaults::standardUserDefaults();
    defaults->removeObjectForKey(kFileURLProcessingInProgress);
    bool scriptsAsked = defaults->boolForKey(kGetInitialURLCalled);
    if (isLaunchTimeFileURL_) {
        if (scriptsAsked) {
            defaults->removeObjectForKey(kGetInitialURLCalled);
            defaults->synchronize();
            isLaunchTimeFileURL_ = false;
        } else {
            defaults->setObject(PlistValue(deepLink), kPendingInitialDeepLink);
            defaults->synchronize();
        }
    }
    emitNavigateToDeepLink(deepLink);
}

void AppDelegate::fileURLHandlerDidFailToProcessFile(const NSURLPtr& originalURL) {
    NSAssertMainThread();
    // Left set, the flags would answer every later initial-URL question with null.
    if (!isLaunchTimeFileURL_ || !launchTimeFileURL_ || !originalURL ||
        launchTimeFileURL_->absoluteString() != originalURL->absoluteString())
        return;
    auto defaults = NSUserDefaults::standardUserDefaults();
    defaults->removeObjectForKey(kFileURLProcessingInProgress);
    defaults->removeObjectForKey(kGetInitialURLCalled);
    defaults->synchronize();
    isLaunchTimeFileURL_ = false;
}

void AppDelegate::emitNavigateToDeepLink(const std::string& deepLink) {
    NSAssertMainThread();
    if (isLaunchTimeFileURL_) {
        // The scripts get it as their initial URL.
        isLaunchTimeFileURL_ = false;
        return;
    }
    pendingSharingDeepLink_ = deepLink;
    std::weak_ptr<AppDelegate> weak = weakSelf<AppDelegate>();
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, nanoseconds(kFirstDeepLinkAttemptDelay)),
                   dispatch_get_main_queue(), [weak, deepLink] {
                       auto delegate = weak.lock();
                       if (delegate && delegate->pendingSharingDeepLink_ == deepLink)
                           delegate->retryEmitNavigateToDeepLink(deepLink, 0);
                   });
}

void AppDelegate::retryEmitNavigateToDeepLink(const std::string& deepLink, int retryCount) {
    NSAssertMainThread();
    auto url = NSURL::URLWithString(deepLink);
    if (!url)
        return stopDeepLinkRetries(deepLink);
    bool handled = false;
    try {
        handled = RCTLinkingManager::applicationOpenURL(url->absoluteString());
    } catch (...) {
        handled = false;
    }
    if (handled || retryCount >= kLastDeepLinkRetry)
        return stopDeepLinkRetries(deepLink);
    std::weak_ptr<AppDelegate> weak = weakSelf<AppDelegate>();
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, nanoseconds(kDeepLinkRetryInterval)),
                   dispatch_get_main_queue(), [weak, deepLink, retryCount] {
                       auto delegate = weak.lock();
                       if (delegate && delegate->pendingSharingDeepLink_ == deepLink)
                           delegate->retryEmitNavigateToDeepLink(deepLink, retryCount + 1);
                   });
}

void AppDelegate::stopDeepLinkRetries(const std::string& deepLink) {
    if (pendingSharingDeepLink_ == deepLink)
        pendingSharingDeepLink_.reset();
}
