/*
 * Finds the window, scene and view controller that native code presents on, keeps the app's start
 * time, and offers scripts the start time, property list facts and image rounding. The scene and
 * controller lookups both build on activeWindow, so its main-thread rule binds them too. The
 * script methods answer through promise blocks; most settle at once, while cropToRoundedImage
 * settles later from a queue of its own.
 */
#include "app/Utilities/Utilities.h"

#include <atomic>

#include "app/InfoPlistReader.h"
#include "app/NativeComponents/FailureReasonRejection.h"
#include "modules/imagerounder/Utils/ImageRounderPromise.h"
#include "modules/imagerounder/Utils/ImageRounderUtils.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSThread.h"
#include "platform/foundation/PlatformStandIns.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"
#include "platform/uikit/UIWindowScene.h"

namespace {
// Atomic, so the time can be read on a different thread from the one that saved it.
std::atomic<double> appStartSeconds{0};
// The constant exists for its initializer: the comma expression registers the reset during static
// initialization and then yields true.
const bool appStartResets = (PlatformStandIns::registerReset([] { appStartSeconds = 0; }), true);
}  // namespace

void Utilities::registerModule() {
    RCTRegisterModule<Utilities>(kName);
}

void Utilities::saveAppStartTime() {
    appStartSeconds = NSDate::date().timeIntervalSince1970();
}

double Utilities::appStartTime() {
    return appStartSeconds.load();
}

// The first foreground-active scene that has a window settles the search, even if a later scene
// holds a key window. An active scene without windows is passed over.
std::shared_ptr<UIWindow> Utilities::activeWindow() {
    NSAssertMainThread();
    auto application = UIApplication::sharedApplication();
    for (const auto& scene : application->connectedScenes()) {
        auto windowScene = std::dynamic_pointer_cast<UIWindowScene>(scene);
        if (!windowScene || windowScene->activationState() != UISceneActivationState::ForegroundActive)
            continue;
        auto windows = windowScene->windows();
        for (const auto& window : windows) {
            if (window->isKeyWindow())
                return window;
        }
        if (!windows.empty())
            return windows.front();
    }
    auto delegate = application->delegate();
    return delegate ? delegate->window() : nullptr;
}

std::shared_ptr<UIWindowScene> Utilities::activeWindowScene() {
    auto window = activeWindow();
    return window ? window->windowScene() : nullptr;
}

// Follows the chain of presentations, so with a root presenting A and A presenting B the answer is
// B. Without a window or a root it is null.
std::shared_ptr<UIViewController> Utilities::topPresentedViewController() {
    auto window = activeWindow();
    auto top = window ? window->rootViewController() : nullptr;
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top;
}

ScriptValue Utilities::constantsToExport() {
    return {{"isInternal", InfoPlistReader::sharedInstance().isInternal()}};
}

// Scripts reach the methods under these names; the static window lookups are not in the table.
void Utilities::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("getAppStartTime", &Utilities::getAppStartTime);
    exporter.method("getInfoPlistDictionary", &Utilities::getInfoPlistDictionary);
    exporter.method("appDisplayName", &Utilities::appDisplayName);
    exporter.method("getEntitlementsInfo", &Utilities::getEntitlementsInfo);
    exporter.method("cropToRoundedImage", &Utilities::cropToRoundedImage);
}

// Stored in seconds, handed out in milliseconds: 1.5 becomes 1500.
void Utilities::getAppStartTime(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    resolve(appStartTime() * 1000);
}

void Utilities::getInfoPlistDictionary(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    resolve(PlistDictionaryToJSON(NSBundle::mainBundle()->infoDictionary()));
}

void Utilities::appDisplayName(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    auto name = InfoPlistReader::sharedInstance().getBundleDisplayName();
    resolve(name ? ScriptValue(*name) : ScriptValue());
}

void Utilities::getEntitlementsInfo(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    rejectWithFailureReason(reject, "com.utilities", "cannot get this information for production apps");
}

// The work hops from the call's queue to the main queue and back, so the blocks hold copies of
// everything they need after this method has returned.
void Utilities::cropToRoundedImage(std::string imageURL, ScriptMap options, RCTPromiseResolveBlock resolve,
                                   RCTPromiseRejectBlock reject) {
    std::string label = ImageRounderUtils::ImageRounderErrorDomain() + ".CropToRoundedImageQueue";
    dispatch_queue_t queue = dispatch_queue_create(label.c_str());
    dispatch_async(queue, [queue, imageURL, options, resolve, reject] {
        // Takes reject because an unreadable request ends the work here, with no later step to
        // settle the promise.
        auto request = ImageRounderPromise::readRequest(imageURL, options, reject);
        if (!request)
            return;
        // The request is copied into the block, since the local one is gone once the outer block
        // returns. Holding the queue as well lets the saving go back to it, off the main thread.
        dispatch_async(dispatch_get_main_queue(), [queue, request = *request, resolve, reject] {
            auto rounded = request.round();
            dispatch_async(queue, [=] {
                ImageRounderPromise::saveAndSettle(rounded, request.size, request.fileName, resolve, reject);
            });
        });
    });
}
