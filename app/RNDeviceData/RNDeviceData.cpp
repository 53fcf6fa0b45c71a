/*
 * Gathers device, locale and app facts into one dictionary of constants for the scripts.
 * constantsToExport reads each source at the time of the call, so later changes of window, locale
 * or time zone do not alter a dictionary already returned. Texts that may be missing pass through
 * orNull, which keeps their keys present with a null value.
 */
#include "app/RNDeviceData/RNDeviceData.h"

#include "app/RNDeviceData/DeviceDataUID.h"
#include "app/Utilities/Utilities.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSTimeZone.h"
#include "platform/foundation/SystemName.h"
#include "platform/uikit/UIDevice.h"
#include "platform/uikit/UIWindow.h"

namespace {

ScriptValue orNull(const std::optional<std::string>& text) {
    return text ? ScriptValue(*text) : ScriptValue(nullptr);
}

std::optional<std::string> infoString(const char* key) {
    auto value = NSBundle::mainBundle()->objectForInfoDictionaryKey(key);
    // An entry that is not a string counts as missing, just like an absent key.
    if (!value || !value->string())
        return std::nullopt;
    return *value->string();
}

}  // namespace

void RNDeviceData::registerModule() {
    RCTRegisterModule<RNDeviceData>(kName);
}

ScriptValue RNDeviceData::constantsToExport() {
    double start = PlatformClock::now();
    auto device = UIDevice::currentDevice();
    auto locale = NSLocale::currentLocale();
    // Both versions stay optional because they are used twice: exported alone, a missing one is
    // null; joined, "2.1" and "345" give "2.1.345".
    auto shortVersion = infoString("CFBundleShortVersionString");
    auto buildVersion = infoString("CFBundleVersion");
    // A missing version prints as the null value does.
    std::string readableVersion = shortVersion.value_or("<null>") + "." + buildVersion.value_or("<null>");
    auto languages = NSLocale::preferredLanguages();
    auto window = Utilities::activeWindow();
    // Without an active window both exported insets are zero.
    UIEdgeInsets insets = window ? window->safeAreaInsets() : UIEdgeInsets();
    // The "j" template asks for the locale's preferred hour format. A 12-hour locale answers with
    // an "a" for the AM/PM mark, as in "h a", and a 24-hour one without, as in "HH"; no answer
    // counts as 24-hour.
    auto hourFormat = NSDateFormatter::dateFormatFromTemplate("j", 0, locale);

    // uniqueId comes from a fresh DeviceDataUID, so each call reads the stores again and may write
    // to them. firstWeekDay uses the calendar's numbering, in which 1 is Sunday.
    ScriptValue constants = {
        {"systemVersion", device->systemVersion()},
        {"isEmulator", false},
        {"appVersion", orNull(shortVersion)},
        {"readableAppsVersion", readableVersion},
        {"deviceLocale", languages.empty() ? ScriptValue(nullptr) : ScriptValue(languages.front())},
        {"model", orNull(systemMachineName())},
        {"bundleId", orNull(infoString("CFBundleIdentifier"))},
        {"isTablet", device->userInterfaceIdiom() == UIUserInterfaceIdiom::Pad},
        {"brand", "Apple"},
        {"uniqueId", DeviceDataUID().uid()},
        {"systemManufacturer", "Apple"},
        {"deviceCountry", orNull(locale->countryCode())},
        {"timezone", NSTimeZone::localTimeZone()->name()},
        {"safeAreaTopInset", insets.top},
        {"safeAreaBottomInset", insets.bottom},
        {"uses24HourClock", !hourFormat || hourFormat->find('a') == std::string::npos},
        {"usesMetricSystem", locale->usesMetricSystem()},
        {"numberFormatSettings",
         {{"decimalSeparator", locale->decimalSeparator()},
          {"groupingSeparator", locale->groupingSeparator()}}},
        {"firstWeekDay", NSCalendar::currentCalendar()->firstWeekday()},
    };
    // The measured time includes the keychain and defaults access behind uniqueId.
    NSLog("it took : %f seconds to create the consts dictionary !", PlatformClock::now() - start);
    return constants;
}
