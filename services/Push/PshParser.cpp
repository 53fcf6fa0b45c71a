/*
 * Builds the maps sent to the scripts and converts dates to and from their fixed text form. The
 * response map nests the notification map, and user-info entries are copied last so that they win
 * over the built-in fields. Writing a date uses the device's zone, while reading accepts any
 * offset and works in UTC, so the same moment survives the round trip to the millisecond.
 */
#include "services/Push/PshParser.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

// Keeps the key in the payload with a null value, where leaving it out would read as undefined in
// a script.
ScriptValue textOrNull(const std::optional<std::string>& text) {
    return text ? ScriptValue(*text) : ScriptValue();
}

}  // namespace

ScriptValue PshParser::parseNotification(const UNNotificationPtr& notification) {
    const auto& request = *notification->request;
    const auto& content = request.content;
    ScriptValue payload = ScriptValue::object();
    payload["identifier"] = request.identifier;
    if (notification->date)
        payload["date"] = formatDate(*notification->date);
    payload["title"] = textOrNull(content.title);
    payload["body"] = textOrNull(content.body);
    payload["category"] = textOrNull(content.categoryIdentifier);
    payload["thread"] = textOrNull(content.threadIdentifier);
    if (content.userInfo.is_object())
        for (const auto& [key, value] : content.userInfo.items()) payload[key] = value;
    return payload;
}

ScriptValue PshParser::parseNotificationResponseAction(const UNNotificationResponsePtr& response) {
    ScriptValue action = {{"identifier", response->actionIdentifier}};
    if (response->userText)
        action["text"] = *response->userText;
    return action;
}

ScriptValue PshParser::parseNotificationResponse(const UNNotificationResponsePtr& response) {
    return {{"notification", parseNotification(response->notification)},
            {"identifier", response->notification->request->identifier},
            {"action", parseNotificationResponseAction(response)}};
}

ScriptValue PshParser::parseNotificationUserInfo(const ScriptValue& userInfo, const std::string& identifier) {
    ScriptValue payload = {{"identifier", identifier}};
    // A payload that isn't a map adds nothing, leaving just the identifier.
    if (userInfo.is_object())
        for (const auto& [key, value] : userInfo.items()) payload[key] = value;
    return payload;
}

std::string PshParser::formatDate(const NSDate& date) {
    // Rounding down keeps the milliseconds from going negative before 1970: -0.25 splits into -1
    // and 750.
    double whole = std::floor(date.timeIntervalSince1970());
    long millis = std::lround((date.timeIntervalSince1970() - whole) * 1000);
    // Rounding can reach a full second: 0.9996 gives 1000, which would print four digits. The
    // carry comes before localtime_r so that it also moves minutes, hours and days.
    if (millis == 1000) {
        whole += 1;
        millis = 0;
    }
    auto time = static_cast<std::time_t>(whole);
    std::tm parts{};
    localtime_r(&time, &parts);
    char zone[8] = "Z";
    if (long offset = parts.tm_gmtoff; offset != 0) {
        // The remainder holds the hours to two digits, so the text fits the buffer. An offset of
        // 19800 seconds is 330 minutes, written "+05:30".
        int minutes = static_cast<int>(std::labs(offset) / 60 % (100 * 60));
        std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    }
    // snprintf's integer conversions ignore the locale: no grouping, ASCII digits.
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03ld%.6s", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, millis, zone);
    return text;
}

std::optional<NSDate> PshParser::parseDate(const std::string& text) {
    int year, month, day, hour, minute, second, millis, consumed = 0;
    // %n is stored only once everything before it has matched. The 23 characters are the length of
    // "2024-03-01T09:30:00.000", so shorter fields such as a one-digit month are refused, and the
    // substr below stays within the text.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%n", &year, &month, &day, &hour, &minute,
                    &second, &millis, &consumed) != 7 ||
        consumed != 23)
        return std::nullopt;
    std::string zone = text.substr(23);
    long offset = 0;
    if (zone != "Z") {
        int zoneHours, zoneMinutes, zoneConsumed = 0;
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') ||
            std::sscanf(zone.c_str() + 1, "%2d:%2d%n", &zoneHours, &zoneMinutes, &zoneConsumed) != 2 ||
            zoneConsumed != 5)
            return std::nullopt;
        // "+01:00" gives 3600 and "-03:30" gives -12600.
        offset = (zoneHours * 3600L + zoneMinutes * 60L) * (zone[0] == '-' ? -1 : 1);
    }
    // timegm would quietly carry such values over, turning month 13 into January of the next year.
    // Second 60 is let through for leap seconds.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // timegm reads the fields as UTC, so the offset is taken off: 09:30 at +01:00 is 08:30 UTC.
    double seconds = static_cast<double>(timegm(&parts)) - static_cast<double>(offset);
    return NSDate(seconds + millis / 1000.0);
}
