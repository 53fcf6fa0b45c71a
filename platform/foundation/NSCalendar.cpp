/*
 * Converts calendar fields to points in time with ICU. A calendar object stores only an identifier
 * and a locale name; an ICU calendar is built afresh for each conversion, with the zone chosen
 * from the components, then the settings, then ICU's default. The identifier decides how fields
 * are counted, while the locale affects only the first weekday.
 */
#include "platform/foundation/NSCalendar.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cmath>

#include "platform/foundation/NSLocale.h"
#include "platform/foundation/PlatformSettings.h"

namespace {

std::unique_ptr<icu::TimeZone> timeZoneNamed(const std::optional<std::string>& name) {
    std::string zone = name ? *name : PlatformSettings::current().timeZone;
    if (zone.empty())
        return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault());
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
}

// Takes ownership of zone, which ICU's createInstance adopts; with null the calendar uses ICU's
// default zone.
std::unique_ptr<icu::Calendar> icuCalendar(const NSCalendarIdentifier& identifier, icu::TimeZone* zone) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale("en_US");
    locale.setKeywordValue("calendar", identifier.c_str(), status);
    if (U_FAILURE(status))
        return nullptr;
    std::unique_ptr<icu::Calendar> calendar(zone ? icu::Calendar::createInstance(zone, locale, status)
                                                 : icu::Calendar::createInstance(locale, status));
    if (U_FAILURE(status) || !calendar)
        return nullptr;
    // The locale library falls back to the Gregorian calendar for a name it does not know.
    if (identifier != calendar->getType())
        return nullptr;
    return calendar;
}

// Refuses values the cast to int32_t would change, such as 3000000000. The undefined marker is
// tested separately because it lies inside the range where long has 32 bits.
bool fitsField(long value) {
    return value != NSDateComponentUndefined && value >= INT32_MIN && value <= INT32_MAX;
}

}  // namespace

std::optional<NSDate> NSDateComponents::date() const {
    if (!calendar)
        return std::nullopt;
    auto named = NSCalendar::calendarWithIdentifier(*calendar);
    if (!named)
        return std::nullopt;
    return named->dateFromComponents(*this);
}

std::shared_ptr<NSCalendar> NSCalendar::calendarWithIdentifier(const NSCalendarIdentifier& identifier) {
    // Built only to learn whether ICU knows the identifier, then discarded.
    if (!icuCalendar(identifier, nullptr))
        return nullptr;
    return std::make_shared<NSCalendar>(identifier);
}

std::shared_ptr<NSCalendar> NSCalendar::currentCalendar() {
    auto locale = NSLocale::currentLocale();
    auto calendar = calendarWithIdentifier(locale->calendarIdentifier());
    // Falls back to Gregorian, so the result is never null and setLocale can be called on it.
    if (!calendar)
        calendar = std::make_shared<NSCalendar>(NSCalendarIdentifierGregorian);
    calendar->setLocale(locale->localeIdentifier());
    return calendar;
}

// Depends on the locale, not on the identifier. ICU also counts from Sunday = 1, so its value
// needs no shift; on failure the answer is Sunday.
long NSCalendar::firstWeekday() const {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(icu::Locale(locale_.c_str()), status));
    if (U_FAILURE(status) || !calendar)
        return 1;
    auto first = calendar->getFirstDayOfWeek(status);
    return U_SUCCESS(status) ? static_cast<long>(first) : 1;
}

std::optional<NSDate> NSCalendar::dateFromComponents(const NSDateComponents& components) const {
    auto zone = timeZoneNamed(components.timeZone);
    auto calendar = icuCalendar(identifier_, zone.release());
    if (!calendar)
        return std::nullopt;
    // A new ICU calendar holds the current time; without clearing, undefined fields would take
    // today's values.
    calendar->clear();
    // Lenient fields roll over: month 13 of 2024 becomes January 2025, and 30 February 2024
    // becomes 1 March.
    calendar->setLenient(true);
    struct Field {
        long value;
        UCalendarDateFields field;
        int offset;  // from the components' count to the library's
    };
    // ICU counts months from 0, so month 1 is passed as 0; the other fields go through unchanged.
    const Field fields[] = {
        {components.era, UCAL_ERA, 0},          {components.year, UCAL_YEAR, 0},
        {components.month, UCAL_MONTH, -1},     {components.day, UCAL_DATE, 0},
        {components.hour, UCAL_HOUR_OF_DAY, 0}, {components.minute, UCAL_MINUTE, 0},
        {components.second, UCAL_SECOND, 0},
    };
    for (const auto& field : fields) {
        if (field.value == NSDateComponentUndefined)
            continue;
        if (!fitsField(field.value))
            return std::nullopt;
        calendar->set(field.field, static_cast<int32_t>(field.value) + field.offset);
    }
    if (components.leapMonth)
        calendar->set(UCAL_IS_LEAP_MONTH, 1);
    UErrorCode status = U_ZERO_ERROR;
    UDate millis = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    // ICU times are in milliseconds, so nanoseconds are added afterwards. They are not limited to
    // one second: 1500000000 adds 1.5 seconds.
    double seconds = millis / 1000;
    if (components.nanosecond != NSDateComponentUndefined)
        seconds += static_cast<double>(components.nanosecond) / 1e9;
    return NSDate(seconds);
}
