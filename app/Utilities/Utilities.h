#pragma once

#include <memory>
#include <string>

#include "platform/runtime/RCTBridgeModule.h"

class UIWindow;
class UIWindowScene;
class UIViewController;

// Where the shell's native code presents and what time it started (class operations, main
// thread), and the same facts for the scripts as the module "Utilities":
//   isInternal (constant)            the property list's "IsInternal"
//   getAppStartTime()                the start time in milliseconds since 1970
//   getInfoPlistDictionary()         the whole property list
//   appDisplayName()                 its "CFBundleDisplayName", or null
//   getEntitlementsInfo()            always rejects: code "1", domain "com.utilities"
//   cropToRoundedImage(url, options) the path of the rounded PNG (ImageRounderUtils.h)
class Utilities : public RCTBridgeModule {
public:
    static constexpr const char* kName = "Utilities";
    static void registerModule();

    // Records now (seconds since 1970) as the app's start; called once at launch.
    static void saveAppStartTime();
    // 0 until saveAppStartTime.
    static double appStartTime();

    // The first foreground-active window scene's key window, else its first window; when
    // no such scene shows a window, the application delegate's window (or none).
    static std::shared_ptr<UIWindow> activeWindow();
    // The scene of the active window, or none.
    static std::shared_ptr<UIWindowScene> activeWindowScene();
    // From the active window's root, the last of the presented controllers.
    static std::shared_ptr<UIViewController> topPresentedViewController();

    ScriptValue constantsToExport() override;
    void exportMethods(RCTMethodExporter& exporter) override;

    void getAppStartTime(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void getInfoPlistDictionary(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void appDisplayName(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void getEntitlementsInfo(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    // Downloads and reads the options on a serial queue of the call's own, rounds on the
    // main queue, then scales and saves back on the call's queue.
    void cropToRoundedImage(std::string imageURL, ScriptMap options, RCTPromiseResolveBlock resolve,
                            RCTPromiseRejectBlock reject);
};
