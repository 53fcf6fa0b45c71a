/*
 * Tests the app's device modules from the scripts' side, against a simulated device.
 * DeviceModulesApp writes a package, puts a sandbox on it and registers the modules;
 * DeviceModulesWindow supplies an active application with a key window; ModuleHost runs the
 * scripts that read constants or call methods. The tests change device state through settings
 * objects, the defaults, the keychain file or the clock, and then look at what scripts receive and
 * what the platform recorded. Constants are read when a runtime sets its modules up, so a changed
 * setting needs a new runtime to show, which constants() makes on each call.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/utsname.h>

#include <filesystem>
#include <fstream>

#include "app/AppDelegate.h"
#include "app/MultiBundleLoader/MultiBundleLoader.h"
#include "app/NativeComponents/Accessibility/Accessibility.h"
#include "app/NativeComponents/AppSettingsUtils/AppSettingsUtils.h"
#include "app/NativeComponents/BackgroundTask/BackgroundTask.h"
#include "app/NativeComponents/BrandedApps/BrandedApps.h"
#include "app/NativeComponents/CellularData/CellularData.h"
#include "app/NativeComponents/DeviceModules.h"
#include "app/NativeComponents/InfoPlistConstants/InfoPlistConstants.h"
#include "app/NativeComponents/InterfaceStyle/InterfaceStyle.h"
#include "app/NativeComponents/RestartAppManager/RestartAppManager.h"
#include "app/NativeComponents/StoreReviewManager/StoreReviewManager.h"
#include "app/RNDeviceData/DeviceDataUID.h"
#include "app/RNDeviceData/RNDeviceData.h"
#include "modules/support/ModuleHost.h"
#include "platform/coretelephony/CTCellularData.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/runtime/RCTAppearance.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTInstance.h"
#include "platform/runtime/RCTReloadCommand.h"
#include "platform/security/SecItem.h"
#include "platform/storekit/SKStoreReviewController.h"
#include "platform/uikit/UIAccessibility.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIWindow.h"
#include "platform/uikit/UIWindowScene.h"
#include "support/PlatformSandbox.h"
#include "support/TempDirectory.h"
#include "tests/navigation/support/LaunchedApp.h"

namespace {

// The build settings that the expectations below repeat. Tests that need a setting to be absent
// pass their own entries instead.
const char* const kDeviceAppEntries =
    "<key>CFBundleIdentifier</key><string>com.example.branded</string>"
    "<key>CFBundleShortVersionString</key><string>3.4.5</string>"
    "<key>CFBundleVersion</key><string>345</string>"
    "<key>MetaSiteId</key><string>site-from-plist</string>"
    "<key>BrandedGoogleClientId</key><string>google-client</string>"
    "<key>BrandedSiteUrl</key><string>https://site.example</string>"
    "<key>BrandedIconUrl</key><string>https://site.example/icon.png</string>"
    "<key>BrandedColor</key><string>#116dff</string>"
    "<key>HasHomeWidgets</key><true/>"
    "<key>NSHealthShareUsageDescription</key><string>read</string>"
    "<key>NSHealthUpdateUsageDescription</key><string>write</string>";

// An app package with the build's settings (or the given ones), optionally the branded logo
// among its assets, a sandbox on it, and the device modules registered.
class DeviceModulesApp {
public:
    // The Info.plist and the logo are written before the sandbox is made, so the package is
    // complete when the platform first looks at it.
    explicit DeviceModulesApp(const std::string& entries = kDeviceAppEntries, bool withLogo = false) {
        std::ofstream(package.join("Info.plist"))
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" << entries
            << "</dict></plist>\n";
        if (withLogo) {
            std::filesystem::create_directories(package.join("assets"));
            std::filesystem::copy_file(std::string(CVX_FIXTURES_DIR) + "/navigation_options/icon.png",
                                       package.join("assets/BrandedLogo.png"));
        }
        sandbox = std::make_unique<PlatformSandbox>(package.path());
        registerDeviceModules();
    }

    // A fresh runtime: modules are set up again, as after a restart of the scripts.
    ScriptValue constants(const std::string& module) {
        ModuleHost host;
        // The trip through JSON turns the module object into plain data. JSON.stringify leaves
        // functions out, so the module's methods do not show up among the constants or in their
        // count.
        return host.evaluate("JSON.parse(JSON.stringify(NativeModules." + module + "))");
    }

    // Declared before the sandbox, so it is destroyed after it: the folder still exists while the
    // sandbox is taken down.
    TempDirectory package{"cvx-device-app"};
    std::unique_ptr<PlatformSandbox> sandbox;
};

// The shared application, active, with a key window of its own.
class DeviceModulesWindow {
public:
    // Starts from a reset shared application, so windows and state of an earlier test do not
    // count, and makes the window key so that modules looking for the active window find one.
    DeviceModulesWindow() {
        UIApplication::resetSharedApplication();
        application = UIApplication::sharedApplication();
        application->setApplicationState(UIApplicationState::Active);
        window = UIWindow::create();
        window->setRootViewController(std::make_shared<UIViewController>());
        window->makeKeyAndVisible();
    }
    // Hides the window before the shared application is reset, so the next test starts without it.
    ~DeviceModulesWindow() {
        window->setHidden(true);
        UIApplication::resetSharedApplication();
    }
    std::shared_ptr<UIApplication> application;
    std::shared_ptr<UIWindow> window;
};

// Deletes the whole keychain file, which stands for a device whose keychain was lost while the
// defaults survived.
void loseKeychain() {
    std::filesystem::remove(SecKeychainFilePath());
}

// Removes only the identifier and writes the defaults out; other settings stay.
void loseDefaults() {
    auto defaults = NSUserDefaults::standardUserDefaults();
    defaults->removeObjectForKey(DeviceDataUID::kDefaultKey);
    defaults->synchronize();
}

// Reads the store directly and not through the module, so a test can see what was really kept and
// not only what scripts are told.
std::optional<std::string> keychainIdentifier() {
    return DeviceDataUID::valueForKeychainKey(DeviceDataUID::kDefaultKey, DeviceDataUID::kDefaultKey);
}

std::optional<std::string> defaultsIdentifier() {
    return NSUserDefaults::standardUserDefaults()->stringForKey(DeviceDataUID::kDefaultKey);
}

// Sets what the device answers as the vendor's identifier; an empty text stands for a device that
// has none.
void useVendorIdentifier(const std::string& identifier) {
    PlatformSettings::update([&](PlatformSettings& s) { s.identifierForVendor = identifier; });
}

}  // namespace

// Each row sets locale and time zone and then reads the constants in a new runtime. The rows keep
// the facts apart: en_GB shares its separators with en_US but differs in clock, units and first
// weekday, while th_TH is metric and still starts its week on the same day as en_US. The
// underscore of the locale becomes a hyphen for scripts, as in en-US.
TEST(DeviceData, LocaleFactsComeFromTheLocaleLibraryForTheDevicesLocale) {
    DeviceModulesApp app;
    struct Case {
        const char* locale;
        const char* timeZone;
        const char* language;
        const char* country;
        bool uses24HourClock;
        bool usesMetricSystem;
        const char* decimalSeparator;
        const char* groupingSeparator;
        int firstWeekDay;
    };
    const Case cases[] = {
        {"en_US", "America/New_York", "en-US", "US", false, false, ".", ",", 1},
        {"de_DE", "Europe/Berlin", "de-DE", "DE", true, true, ",", ".", 2},
        {"en_GB", "Europe/London", "en-GB", "GB", true, true, ".", ",", 2},
        {"th_TH", "Asia/Bangkok", "th-TH", "TH", true, true, ".", ",", 1},
    };
    for (const auto& c : cases) {
        // Changed before the constants are read, since the runtime created by the next call takes
        // them up at setup.
        PlatformSettings::update([&](PlatformSettings& s) {
            s.locale = c.locale;
            s.timeZone = c.timeZone;
        });
        auto constants = app.constants("RNDeviceData");
        EXPECT_EQ(constants["deviceLocale"], c.language) << c.locale;
        EXPECT_EQ(constants["deviceCountry"], c.country) << c.locale;
        EXPECT_EQ(constants["timezone"], c.timeZone) << c.locale;
        EXPECT_EQ(constants["uses24HourClock"], c.uses24HourClock) << c.locale;
        EXPECT_EQ(constants["usesMetricSystem"], c.usesMetricSystem) << c.locale;
        EXPECT_EQ(constants["numberFormatSettings"],
                  ScriptValue(
                      {{"decimalSeparator", c.decimalSeparator}, {"groupingSeparator", c.groupingSeparator}}))
            << c.locale;
        EXPECT_EQ(constants["firstWeekDay"], c.firstWeekDay) << c.locale;
    }
}

// Reads one full set of constants with a window on screen, then a second set from a build that has
// no settings at all. The count of 19 catches a constant that is added or dropped without a change
// here.
TEST(DeviceData, TheDeviceTheBuildAndTheActiveWindowAreConstants) {
    DeviceModulesApp app;
    DeviceModulesWindow shown;
    NSLogCapture log;
    auto constants = app.constants("RNDeviceData");
    struct utsname names {};
    ASSERT_EQ(::uname(&names), 0);
    EXPECT_EQ(constants["systemVersion"], "18.0");
    EXPECT_EQ(constants["isEmulator"], false);
    EXPECT_EQ(constants["appVersion"], "3.4.5");
    // The short version "3.4.5" and the build number "345" joined by a dot.
    EXPECT_EQ(constants["readableAppsVersion"], "3.4.5.345");
    // Compared with what uname reports on the machine running the test, so the expectation holds
    // on different hardware.
    EXPECT_EQ(constants["model"], names.machine);
    EXPECT_EQ(constants["bundleId"], "com.example.branded");
    EXPECT_EQ(constants["isTablet"], false);
    EXPECT_EQ(constants["brand"], "Apple");
    EXPECT_EQ(constants["systemManufacturer"], "Apple");
    EXPECT_EQ(constants["safeAreaTopInset"], 59);
    EXPECT_EQ(constants["safeAreaBottomInset"], 34);
    EXPECT_EQ(constants.size(), 19u) << constants.dump();
    EXPECT_TRUE(log.contains("seconds to create the consts dictionary !"));

    // A build without versions or identifier, on a tablet.
    DeviceModulesApp bare("");
    // Set after the second sandbox exists, so that it applies to the app under test from here on.
    PlatformSettings::update([](PlatformSettings& s) { s.idiom = UIUserInterfaceIdiom::Pad; });
    constants = bare.constants("RNDeviceData");
    EXPECT_EQ(constants["appVersion"], nullptr);
    EXPECT_EQ(constants["bundleId"], nullptr);
    // Missing values are null on their own, but in this joined text each missing half is written
    // as "<null>".
    EXPECT_EQ(constants["readableAppsVersion"], "<null>.<null>");
    EXPECT_EQ(constants["isTablet"], true);
}

// The identifier is kept in the keychain and in the user defaults, and the test walks through
// losing one, the other and both. Each read goes through a new runtime, so the answer comes from
// the stores and not from a value remembered by the module.
TEST(DeviceData, EachStoreOfTheIdentifierRestoresTheOther) {
    DeviceModulesApp app;
    useVendorIdentifier("11111111-1111-4111-8111-111111111111");
    // A fresh install takes the vendor's identifier and keeps it in both stores.
    EXPECT_EQ(app.constants("RNDeviceData")["uniqueId"], "11111111-1111-4111-8111-111111111111");
    EXPECT_EQ(keychainIdentifier(), "11111111-1111-4111-8111-111111111111");
    EXPECT_EQ(defaultsIdentifier(), "11111111-1111-4111-8111-111111111111");
    struct stat info {};
    ASSERT_EQ(::stat(SecKeychainFilePath().c_str(), &info), 0);
    // The file's permission bits must allow reading and writing to its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // rfind with start 0 can match only at the beginning, so a result of 0 means the path begins
    // with the sandbox's container.
    EXPECT_EQ(SecKeychainFilePath().rfind(app.sandbox->containerRoot(), 0), 0u);

    // From here on the vendor answers something else: what comes back is what was stored.
    useVendorIdentifier("22222222-2222-4222-8222-222222222222");
    struct Case {
        const char* lost;
        void (*lose)();
    };
    // The order is free because each case ends with both stores filled again, which the loop
    // checks. "nothing" is the control.
    const Case cases[] = {
        {"nothing", [] {}},
        {"the keychain file", loseKeychain},
        {"the user defaults", loseDefaults},
    };
    for (const auto& c : cases) {
        c.lose();
        // The vendor now answers with twos, so ones can only have come from a store that survived.
        EXPECT_EQ(app.constants("RNDeviceData")["uniqueId"], "11111111-1111-4111-8111-111111111111")
            << c.lost;
        EXPECT_EQ(keychainIdentifier(), "11111111-1111-4111-8111-111111111111") << c.lost;
        EXPECT_EQ(defaultsIdentifier(), "11111111-1111-4111-8111-111111111111") << c.lost;
    }

    // The keychain wins when the two disagree, and neither is overwritten.
    NSUserDefaults::standardUserDefaults()->setObject(PlistValue("from-defaults"),
                                                      DeviceDataUID::kDefaultKey);
    EXPECT_EQ(app.constants("RNDeviceData")["uniqueId"], "11111111-1111-4111-8111-111111111111");
    EXPECT_EQ(defaultsIdentifier(), "from-defaults");

    // Both lost: the vendor's identifier of now; without one, a random UUID that stays.
    loseKeychain();
    loseDefaults();
    EXPECT_EQ(app.constants("RNDeviceData")["uniqueId"], "22222222-2222-4222-8222-222222222222");
    loseKeychain();
    loseDefaults();
    useVendorIdentifier("");
    // A UUID in text form has 32 hexadecimal digits and 4 hyphens, 36 characters in all.
    auto random = app.constants("RNDeviceData")["uniqueId"].get<std::string>();
    EXPECT_EQ(random.size(), 36u);
    EXPECT_NE(random, "22222222-2222-4222-8222-222222222222");
    // A second runtime must give the same value, which shows that the random identifier was stored
    // and is not made anew.
    EXPECT_EQ(app.constants("RNDeviceData")["uniqueId"], random);
    EXPECT_EQ(keychainIdentifier(), random);
}

// Three sources are set up to disagree: a damaged keychain file, a value in the defaults and the
// vendor's identifier. The defaults must win over the vendor, and the keychain must still give no
// identifier afterwards.
TEST(DeviceData, AnUnreadableKeychainCountsAsAbsent) {
    DeviceModulesApp app;
    useVendorIdentifier("33333333-3333-4333-8333-333333333333");
    std::ofstream(SecKeychainFilePath()) << "not a property list";
    NSUserDefaults::standardUserDefaults()->setObject(PlistValue("kept-in-defaults"),
                                                      DeviceDataUID::kDefaultKey);
    EXPECT_EQ(app.constants("RNDeviceData")["uniqueId"], "kept-in-defaults");
    EXPECT_EQ(keychainIdentifier(), std::nullopt);
}

// Runs one list of styles through a single runtime and, after each call, checks the stored answer,
// the shown window, a newly created window and the color scheme scripts read. The system style is
// switched as well, to tell an override from a window that merely follows the system.
TEST(InterfaceStyleModule, TheOverrideReachesTheWindowsTheScriptsAndTheDefaults) {
    DeviceModulesApp app;
    DeviceModulesWindow shown;
    ModuleHost host;
    auto styleOf = [](const std::shared_ptr<UIWindow>& window) {
        return window->traitCollection().userInterfaceStyle();
    };
    auto scheme = [&] { return host.evaluate("NativeModules.Appearance.getColorScheme()"); };
    // A known starting point: with a light system, a dark result can only come from an override.
    shown.application->setSystemUserInterfaceStyle(UIUserInterfaceStyle::Light);
    EXPECT_EQ(host.call("InterfaceStyle", "getOverrideStyle", ScriptValue::array()).value, "default");

    struct Case {
        ScriptValue style;
        UIUserInterfaceStyle applied;
        const char* stored;  // what getOverrideStyle answers
        bool warned;         // a value that is no style is not taken silently
    };
    // "dark" is set again before null, "default" and 42, so that their return to "default" is a
    // visible change and not a leftover. Names are matched exactly, so "Dark" counts as no style.
    // Null and "default" clear the override without a warning, while other unknown values clear it
    // with one.
    const Case cases[] = {
        {"dark", UIUserInterfaceStyle::Dark, "dark", false},
        {"light", UIUserInterfaceStyle::Light, "light", false},
        {"Dark", UIUserInterfaceStyle::Unspecified, "default", true},
        {"dark", UIUserInterfaceStyle::Dark, "dark", false},
        {nullptr, UIUserInterfaceStyle::Unspecified, "default", false},
        {"purple", UIUserInterfaceStyle::Unspecified, "default", true},
        {"dark", UIUserInterfaceStyle::Dark, "dark", false},
        {"default", UIUserInterfaceStyle::Unspecified, "default", false},
        {"dark", UIUserInterfaceStyle::Dark, "dark", false},
        {42, UIUserInterfaceStyle::Unspecified, "default", true},
    };
    for (const auto& c : cases) {
        // A capture for each case, so a warning from an earlier style cannot satisfy this one.
        NSLogCapture log;
        auto settled = host.call("InterfaceStyle", "overrideStyle", ScriptValue::array({c.style}));
        // dump() writes the value as JSON, so the text looked for holds "purple" with its
        // quotation marks but 42 without.
        EXPECT_EQ(log.contains("InterfaceStyle.overrideStyle: " + c.style.dump() + " is not a style"),
                  c.warned)
            << c.style.dump();
        // A value that is no style still resolves; the warning in the log is its only sign.
        EXPECT_TRUE(settled.resolved) << c.style.dump() << ": " << settled.message;
        EXPECT_EQ(settled.value, nullptr);
        EXPECT_EQ(host.call("InterfaceStyle", "getOverrideStyle", ScriptValue::array()).value, c.stored)
            << c.style.dump();
        EXPECT_EQ(shown.window->overrideUserInterfaceStyle(), c.applied) << c.style.dump();
        EXPECT_EQ(UIWindow::create()->overrideUserInterfaceStyle(), c.applied) << "a new window";
        // Unspecified follows the system, which the user turns dark.
        shown.application->setSystemUserInterfaceStyle(UIUserInterfaceStyle::Dark);
        // With the system dark, a window is dark unless the override is Light: both Dark and
        // Unspecified give dark here.
        bool dark = c.applied != UIUserInterfaceStyle::Light;
        EXPECT_EQ(styleOf(shown.window), dark ? UIUserInterfaceStyle::Dark : UIUserInterfaceStyle::Light)
            << c.style.dump();
        EXPECT_EQ(scheme(), dark ? "dark" : "light") << c.style.dump();
        // Back to a light system, where only the Dark override still gives dark. This also
        // restores the starting point for the next case.
        shown.application->setSystemUserInterfaceStyle(UIUserInterfaceStyle::Light);
        EXPECT_EQ(scheme(), c.applied == UIUserInterfaceStyle::Dark ? "dark" : "light") << c.style.dump();
    }
}

// The style is put into the defaults directly, as an earlier run would have left it, and then
// loaded. It must reach the window that is already shown, windows created later and the color
// scheme scripts see.
TEST(InterfaceStyleModule, TheStoredStyleAppliesAtLoad) {
    DeviceModulesApp app;
    DeviceModulesWindow shown;
    NSUserDefaults::standardUserDefaults()->setObject(PlistValue("dark"), InterfaceStyle::kOverrideKey);
    InterfaceStyle::loadAndApplyStyleOverride();
    EXPECT_TRUE(shown.window->traitCollection().isDark());
    EXPECT_TRUE(UIWindow::create()->traitCollection().isDark());
    // Created after the style was applied, so it shows what a runtime started later is told.
    ModuleHost host;
    EXPECT_EQ(host.evaluate("NativeModules.Appearance.getColorScheme()"), "dark");
    EXPECT_EQ(host.call("InterfaceStyle", "getOverrideStyle", ScriptValue::array()).value, "dark");
}

// The same check through a real launch: the stored style must be in the defaults before
// launchWithOptions, and nothing here calls loadAndApplyStyleOverride itself.
TEST(InterfaceStyleModule, TheApplicationAppliesTheStoredStyleAtLaunch) {
    PlatformSandbox sandbox(PlatformSandbox::fixtureApp("navigation-app"));
    NSUserDefaults::standardUserDefaults()->setObject(PlistValue("dark"), InterfaceStyle::kOverrideKey);
    UIApplication::resetSharedApplication();
    auto application = UIApplication::sharedApplication();
    auto delegate = std::make_shared<AppDelegate>();
    application->setDelegate(delegate);
    application->launchWithOptions(ScriptValue::object());
    ASSERT_TRUE(delegate->window());
    EXPECT_TRUE(delegate->window()->traitCollection().isDark());
    EXPECT_TRUE(UIWindow::create()->traitCollection().isDark());
    EXPECT_EQ(RCTCurrentOverrideAppearancePreference(), "dark");
    // The launch started a runtime, so it is shut down before the test ends. The work this leaves
    // on the main run loop runs next, while the application and its delegate are still in place;
    // only then are they detached and reset.
    if (auto host = launchedAppHost())
        host->invalidate();
    NSRunLoop::mainRunLoop().runPending();
    application->setDelegate(nullptr);
    UIApplication::resetSharedApplication();
}

// Follows tasks through the counter of the application: begun, ended by identifier, expired in the
// background and refused. Time is moved by PlatformClock, so nothing waits.
TEST(BackgroundTaskModule, TasksBeginEndAndExpireOnTheClock) {
    DeviceModulesApp app;
    DeviceModulesWindow shown;
    ModuleHost host;
    auto application = shown.application;

    auto first = host.call("BackgroundTask", "begin", ScriptValue::array());
    ASSERT_TRUE(first.resolved) << first.message;
    ASSERT_TRUE(first.value.is_number() && first.value.get<double>() >= 0) << first.value.dump();
    auto second = host.call("BackgroundTask", "begin", ScriptValue::array());
    // Two tasks begun one after the other need different identifiers, or ending one could end the
    // other.
    EXPECT_NE(second.value, first.value);
    EXPECT_EQ(application->runningBackgroundTaskCount(), 2u);
    // Ends only the first, so the count goes from 2 to 1 and the second is left for the expiration
    // below.
    auto ended = host.call("BackgroundTask", "end", ScriptValue::array({first.value}));
    EXPECT_TRUE(ended.resolved);
    EXPECT_EQ(ended.value, nullptr);
    EXPECT_EQ(application->runningBackgroundTaskCount(), 1u);
    // Identifiers the system never hands out end nothing and still resolve.
    for (const ScriptValue& odd : {ScriptValue(-1), ScriptValue(1.5), ScriptValue(1e300)})
        EXPECT_TRUE(host.call("BackgroundTask", "end", ScriptValue::array({odd})).resolved) << odd.dump();
    EXPECT_EQ(application->runningBackgroundTaskCount(), 1u);

    // In the background the task runs until the background time is up; then its
    // expiration ends it by its own identifier.
    application->setApplicationState(UIApplicationState::Background);
    // One second before the limit the remaining task still counts; the next second reaches the
    // limit and brings the count to 0.
    PlatformClock::advance(UIApplication::kBackgroundTaskTime - 1);
    EXPECT_EQ(application->runningBackgroundTaskCount(), 1u);
    PlatformClock::advance(1);
    EXPECT_EQ(application->runningBackgroundTaskCount(), 0u);

    // With the time used up the system refuses.
    auto refused = host.call("BackgroundTask", "begin", ScriptValue::array());
    // The application is still in the background with no time left, so begin rejects. Code,
    // message, domain and failure reason are all checked because scripts receive them.
    EXPECT_FALSE(refused.resolved);
    EXPECT_EQ(refused.code, "1");
    EXPECT_EQ(refused.message, "Running in background is not possible");
    EXPECT_EQ(refused.error["domain"], "Domain");
    EXPECT_EQ(refused.error["userInfo"], ScriptValue({{NSLocalizedFailureReasonErrorKey, refused.message}}));

    // Back in the foreground the time starts afresh at the next background.
    application->setApplicationState(UIApplicationState::Active);
    EXPECT_TRUE(host.call("BackgroundTask", "begin", ScriptValue::array()).resolved);
}

// Goes through the small settings modules one after the other on a single runtime. These answers
// come from method calls and not from constants, so a changed setting shows without a restart.
TEST(DeviceSettingsModules, EachMethodAnswersFromTheDevice) {
    DeviceModulesApp app;
    DeviceModulesWindow shown;
    ModuleHost host;

    // Cellular data: only a restriction says no.
    struct CellularCase {
        CTCellularDataRestrictedState state;
        bool enabled;
    };
    // All three states are covered: Unknown counts as enabled, so only Restricted gives false.
    const CellularCase cellular[] = {{CTCellularDataRestrictedState::RestrictedStateUnknown, true},
                                     {CTCellularDataRestrictedState::Restricted, false},
                                     {CTCellularDataRestrictedState::NotRestricted, true}};
    for (const auto& c : cellular) {
        CTCellularData::setDeviceRestrictedState(c.state);
        auto settled = host.call("CellularData", "isCellularDataEnabled", ScriptValue::array());
        EXPECT_TRUE(settled.resolved);
        EXPECT_EQ(settled.value, c.enabled) << static_cast<int>(c.state);
    }

    // Accessibility: every setting under its name.
    UIAccessibilitySettings::update([](UIAccessibilitySettings& s) {
        // Two settings are switched on and one is switched off explicitly, so that all but the two
        // named ones must read false in the loop below.
        s.voiceOverRunning = true;
        s.reduceMotionEnabled = true;
        s.shakeToUndoEnabled = false;
    });
    auto info = host.call("Accessibility", "getInfo", ScriptValue::array()).value;
    // The count is asserted first; otherwise a setting missing from the answer would simply be
    // skipped by the loop.
    ASSERT_EQ(info.size(), 15u) << info.dump();
    for (const auto& [name, value] : info.items()) {
        bool on = name == "voiceOverRunning" || name == "reduceMotionEnabled";
        EXPECT_EQ(value, on) << name;
    }

    // The settings page and the review prompt, both without promises.
    host.evaluate("NativeModules.AppSettingsUtils.openAppSettings()");
    host.evaluate("NativeModules.StoreReviewManager.requestReview()");
    // These two methods return no promise to wait for, so the run loop is drained before their
    // effects are looked at.
    NSRunLoop::mainRunLoop().runUntilIdle();
    EXPECT_EQ(shown.application->openedURLs(), std::vector<std::string>{UIApplicationOpenSettingsURLString});
    // The review must be asked for in the scene of the shown window, so that scene has to exist
    // before the lists are compared.
    ASSERT_TRUE(shown.window->windowScene());
    EXPECT_EQ(SKStoreReviewController::requestedReviews(),
              std::vector<std::shared_ptr<UIWindowScene>>{shown.window->windowScene()});
    // No active window: no review.
    shown.window->setHidden(true);
    shown.application->setApplicationState(UIApplicationState::Background);
    host.evaluate("NativeModules.StoreReviewManager.requestReview()");
    NSRunLoop::mainRunLoop().runUntilIdle();
    // Still the one request from before: the second call, made without an active window, added
    // none.
    EXPECT_EQ(SKStoreReviewController::requestedReviews().size(), 1u);
}

// Reads the same two modules from a build with all branded settings and from one with almost none.
// Absent switches read false and absent texts read as empty, not as null, so scripts find each key
// in both builds.
TEST(DeviceSettingsModules, BuildSwitchesAndBrandedValuesAreConstants) {
    // The second argument copies the logo into the package's assets; iconAsset holds its name only
    // when the file is there.
    DeviceModulesApp branded(kDeviceAppEntries, true);
    EXPECT_EQ(branded.constants("InfoPlistConstants"),
              ScriptValue({{"hasHomeWidgets", true}, {"hasHealthPermissionStrings", true}}));
    EXPECT_EQ(branded.constants("BrandedApps"), ScriptValue({{"msid", "site-from-plist"},
                                                             {"googleClientId", "google-client"},
                                                             {"siteUrl", "https://site.example"},
                                                             {"iconUrl", "https://site.example/icon.png"},
                                                             {"iconAsset", "BrandedLogo"},
                                                             {"color", "#116dff"}}));

    // Only one of the two health texts is given, which shows that hasHealthPermissionStrings needs
    // both.
    DeviceModulesApp plain("<key>NSHealthShareUsageDescription</key><string>read</string>");
    EXPECT_EQ(plain.constants("InfoPlistConstants"),
              ScriptValue({{"hasHomeWidgets", false}, {"hasHealthPermissionStrings", false}}));
    EXPECT_EQ(plain.constants("BrandedApps"), ScriptValue({{"msid", ""},
                                                           {"googleClientId", ""},
                                                           {"siteUrl", ""},
                                                           {"iconUrl", ""},
                                                           {"iconAsset", ""},
                                                           {"color", ""}}));
}

// Scripts keep the constant they loaded with, so the override shows only after the runtime has
// been set up again. The test restarts through the RestartAppManager module, as scripts do, and
// then removes the override.
TEST(DeviceSettingsModules, TheSiteIdOverrideTakesEffectAtTheNextLoad) {
    DeviceModulesApp app;
    ModuleHost host;
    EXPECT_EQ(host.evaluate("NativeModules.BrandedApps.msid"), "site-from-plist");
    auto settled = host.call("BrandedApps", "overrideMetaSiteId", ScriptValue::array({"123"}));
    EXPECT_TRUE(settled.resolved);
    // The promise resolves with an empty text, not with the new identifier.
    EXPECT_EQ(settled.value, "");
    EXPECT_EQ(host.evaluate("NativeModules.BrandedApps.msid"), "site-from-plist")
        << "until the scripts restart";

    // The scripts restart: the bundle loader hears the reload, the runtime loads again and
    // the module is set up afresh.
    auto before = host.host()->instance();
    auto loader = MultiBundleLoader::sharedInstance();
    // Connects the loader to the running instance by hand, so that it counts the scripts as loaded
    // and the reload has a state to reset.
    loader->setupWithInstance(before);
    ASSERT_TRUE(loader->jsLoaded());
    NSLogCapture log;
    auto restarted = host.call("RestartAppManager", "restartApp", ScriptValue::array());
    EXPECT_TRUE(restarted.resolved);
    EXPECT_EQ(restarted.value, true);
    // The restart's promise settles on its own, so the test waits here for the load to finish
    // before it looks at the new runtime.
    ASSERT_TRUE(TestHost::waitForLoad(host.host(), before));
    EXPECT_TRUE(log.contains(RestartAppManager::kReloadReason));
    // The loader has heard the reload and counts no scripts as loaded until it is set up again,
    // and the old instance is no longer valid.
    EXPECT_FALSE(loader->jsLoaded());
    EXPECT_FALSE(before->isValid());
    EXPECT_EQ(host.evaluate("NativeModules.BrandedApps.msid"), "123");

    // Null removes the override.
    EXPECT_TRUE(host.call("BrandedApps", "overrideMetaSiteId", ScriptValue::array({nullptr})).resolved);
    // Read through a new runtime made by constants(), so no second restart is needed to see the
    // package's own value again.
    EXPECT_EQ(app.constants("BrandedApps")["msid"], "site-from-plist");
}
