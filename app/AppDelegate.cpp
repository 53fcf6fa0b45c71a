#include "app/AppDelegate.h"

#include "app/BundleURLProvider.h"
#include "app/CustomURLProtocol.h"
#include "app/InfoPlistReader.h"
#include "app/NativeComponents/Accessibility/Accessibility.h"
#include "app/NativeComponents/AppSettingsUtils/AppSettingsUtils.h"
#include "app/NativeComponents/BackgroundTask/BackgroundTask.h"
#include "app/NativeComponents/BrandedApps/BrandedApps.h"
#include "app/NativeComponents/CellularData/CellularData.h"
#include "app/NativeComponents/InfoPlistConstants/InfoPlistConstants.h"
#include "app/NativeComponents/InterfaceStyle/InterfaceStyle.h"
#include "app/NativeComponents/RestartAppManager/RestartAppManager.h"
#include "app/NativeComponents/StoreReviewManager/StoreReviewManager.h"
#include "app/RNDeviceData/RNDeviceData.h"
#include "app/RCTImageCache+Limits.h"
#include "app/RichNotificationsHandler/RichNotificationsHandler.h"
#include "app/URLSourceApplicationsManager/RCTURLSourceApplicationsManager.h"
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
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSURLCache.h"
#include "platform/runtime/RCTLinkingManager.h"
#include "services/Browsers/AuthBrowserManager.h"
#include "services/Browsers/ZentoReactNativeWebBrowser.h"
#include "services/Push/PushDock.h"
#include "services/Push/RNBridgeModule.h"
#include "services/SharedStorage/SharedStorage.h"
#include "services/Widgets/RNWidgets.h"

bool AppDelegate::applicationDidFinishLaunchingWithOptions(const std::shared_ptr<UIApplication>& application,
                                                           const UIApplicationLaunchOptions& launchOptions) {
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
    RCTLinkingManager::registerModule();
    RCTURLSourceApplicationsManager::registerModule();
    CellularData::registerModule();
    StoreReviewManager::registerModule();
    RestartAppManager::registerModule();
    InfoPlistConstants::registerModule();
    InterfaceStyle::registerModule();
    Accessibility::registerModule();
    RNDeviceData::registerModule();
    BrandedApps::registerModule();
    AppSettingsUtils::registerModule();
    BackgroundTask::registerModule();
    auto passedOn = takeLaunchTimeFileURL(launchOptions);
    CVXAppDelegate::applicationDidFinishLaunchingWithOptions(application, passedOn);
    // The push library takes native delegates only once it monitors.
    PushDock::startMonitorNotifications();
    richNotificationsHandler_ = std::make_shared<RichNotificationsHandler>();
    PushDock::addNativeDelegate(richNotificationsHandler_);
    registerLaunchEventHandlers(passedOn);
    // Part of the initial data, which a launch into the background skips unless a file
    // launched the app.
    if (application->applicationState() != UIApplicationState::Background || isLaunchTimeFileURL())
        InterfaceStyle::loadAndApplyStyleOverride();
    BackgroundSessionManager::sharedInstance().initialize();
    NSURLCache::setSharedURLCache(std::make_shared<NSURLCache>(50u << 20, 200u << 20));
    CustomURLProtocol::install();
    return true;
}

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
    BackgroundSessionManager::sharedInstance().onHandleEventsForBackgroundURLSession(
        identifier, std::move(completionHandler));
}
