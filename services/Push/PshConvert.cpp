/*
 * Converts loosely typed script values into notification options, categories and requests, keeping
 * no state between calls. Map entries are read through lookups that yield an optional or a
 * pointer, so an absent entry falls back to a default and the conversion carries on. The longest
 * path is a local notification: its fire date is read as milliseconds or through PshParser, split
 * into calendar fields in the device's zone and wrapped in a trigger that fires once.
 */
#include "services/Push/PshConvert.h"

#include <cmath>
#include <ctime>

#include "platform/foundation/ScriptNumber.h"
#include "services/Push/PshParser.h"

namespace PshConvert {

namespace {

bool flag(const ScriptValue& map, std::string_view key) {
    return script::boolForKey(map, key).value_or(false);
}

std::string text(const ScriptValue& map, std::string_view key) {
    return script::stringForKey(map, key).value_or("");
}

std::optional<NSDate> fireDate(const ScriptValue& value) {
    if (value.is_number()) {
        double millis = value.get<double>();
        // NaN and infinities count as no date, so the request ends up without a trigger.
        if (!std::isfinite(millis))
            return std::nullopt;
        // Scripts count in milliseconds, NSDate in seconds: 1709281800000 becomes 1709281800.
        return NSDate(millis / 1000);
    }
    if (value.is_string())
        return PshParser::parseDate(value.get<std::string>());
    return std::nullopt;
}

// Fractions of a second are dropped towards the past, also before 1970: -0.5 becomes -1, not 0.
UNDateComponents componentsInDeviceZone(const NSDate& date) {
    double seconds = std::floor(date.timeIntervalSince1970());
    // Converting a double outside time_t's range is undefined, so huge values stop here with empty
    // components. The negated comparison also catches NaN, which a plain >= would let through.
    if (!(std::fabs(seconds) < 1e15))
        return {};
    auto time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    localtime_r(&time, &parts);
    // tm counts years from 1900 and months from 0, hence the two additions. The zone offset is the
    // one in force at that date, so daylight saving is taken into account.
    return UNDateComponents{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,  parts.tm_hour,
                            parts.tm_min,         parts.tm_sec,     parts.tm_gmtoff};
}

}  // namespace

UNAuthorizationOptions authorizationOptions(const ScriptValue& options) {
    UNAuthorizationOptions result =
        UNAuthorizationOptionBadge | UNAuthorizationOptionSound | UNAuthorizationOptionAlert;
    const std::pair<const char*, UNAuthorizationOptions> extras[] = {
        {"carPlay", UNAuthorizationOptionCarPlay},
        {"criticalAlert", UNAuthorizationOptionCriticalAlert},
        {"providesAppNotificationSettings", UNAuthorizationOptionProvidesAppNotificationSettings},
        {"provisional", UNAuthorizationOptionProvisional},
        {"announcement", UNAuthorizationOptionAnnouncement},
    };
    // A false or missing key leaves the three base bits as they are; no key can clear them.
    for (const auto& [key, bit] : extras)
        if (flag(options, key))
            result |= bit;
    return result;
}

UNNotificationAction action(const ScriptValue& map) {
    UNNotificationAction action;
    action.identifier = text(map, "identifier");
    action.title = text(map, "title");
    // An absent mode is an empty optional, which compares unequal to the text, so the action then
    // stays without the foreground option.
    if (script::stringForKey(map, "activationMode") == "foreground")
        action.options |= UNNotificationActionOptionForeground;
    if (flag(map, "authenticationRequired"))
        action.options |= UNNotificationActionOptionAuthenticationRequired;
    if (flag(map, "destructive"))
        action.options |= UNNotificationActionOptionDestructive;
    // The presence of the map is what makes this a text-input action, even when both of its texts
    // are missing.
    if (const auto* input = script::dictionaryForKey(map, "textInput"))
        action.textInput = UNTextInput{text(*input, "buttonTitle"), text(*input, "placeholder")};
    return action;
}

std::vector<UNNotificationCategory> categories(const ScriptValue& list) {
    std::vector<UNNotificationCategory> result;
    if (!list.is_array())
        return result;
    for (const auto& map : list) {
        UNNotificationCategory category;
        category.identifier = text(map, "identifier");
        if (const auto* actions = script::arrayForKey(map, "actions"))
            for (const auto& entry : *actions) category.actions.push_back(action(entry));
        // Each list element gives one category in the same order, even when its identifier or
        // actions are missing.
        result.push_back(std::move(category));
    }
    return result;
}

// Bits add up from none: alert and sound together give 4 | 2 = 6.
UNNotificationPresentationOptions presentationOptions(const ScriptValue& options) {
    UNNotificationPresentationOptions result = UNNotificationPresentationOptionNone;
    if (flag(options, "alert"))
        result |= UNNotificationPresentationOptionAlert;
    if (flag(options, "badge"))
        result |= UNNotificationPresentationOptionBadge;
    if (flag(options, "sound"))
        result |= UNNotificationPresentationOptionSound;
    return result;
}

UIBackgroundFetchResult backgroundFetchResult(const std::string& result) {
    if (result == "newData")
        return UIBackgroundFetchResult::NewData;
    if (result == "failed")
        return UIBackgroundFetchResult::Failed;
    return UIBackgroundFetchResult::NoData;
}

std::string notificationIdentifier(double notificationId) {
    auto whole = script::integerFromNumber<long long>(notificationId);
    // Comparing back with the double keeps fractional ids apart: 42.0 gives "42", while 1.5
    // matches no integer and is written as a number by dump().
    if (whole && static_cast<double>(*whole) == notificationId)
        return std::to_string(*whole);
    return ScriptValue(notificationId).dump();
}

UNNotificationRequestPtr localNotificationRequest(const ScriptValue& notification, double notificationId) {
    // Anything but a map is treated as an empty one, so a request is still built.
    ScriptValue map = notification.is_object() ? notification : ScriptValue::object();
    UNNotificationContent content;
    content.body = script::stringForKey(map, "body");
    content.title = script::stringForKey(map, "title");
    content.categoryIdentifier = script::stringForKey(map, "category");
    // "silent" is tested first and so wins over a named sound; the default sound is for maps with
    // neither.
    if (flag(map, "silent"))
        content.sound = std::nullopt;
    else if (auto sound = script::stringForKey(map, "sound"))
        content.sound = UNNotificationSound::soundNamed(*sound);
    else
        content.sound = UNNotificationSound::defaultSound();
    content.userInfo = map;
    UNNotificationTriggerPtr trigger;
    // A fire date that is missing or can't be read leaves the trigger null instead of failing the
    // request.
    if (const auto* value = script::valueForKey(map, "fireDate"))
        if (auto date = fireDate(*value))
            trigger = UNCalendarNotificationTrigger::triggerWithDateMatchingComponents(
                componentsInDeviceZone(*date), false);
    return UNNotificationRequest::requestWithIdentifier(notificationIdentifier(notificationId),
                                                        std::move(content), std::move(trigger));
}

}  // namespace PshConvert
