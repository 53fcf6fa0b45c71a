#pragma once

#include <climits>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSObject.h"

// Calendar identifiers, as the locale data names the calendars.
using NSCalendarIdentifier = std::string;
inline const NSCalendarIdentifier NSCalendarIdentifierGregorian = "gregorian";
inline const NSCalendarIdentifier NSCalendarIdentifierHebrew = "hebrew";
inline const NSCalendarIdentifier NSCalendarIdentifierIslamic = "islamic";
inline const NSCalendarIdentifier NSCalendarIdentifierIslamicCivil = "islamic-civil";
inline const NSCalendarIdentifier NSCalendarIdentifierIslamicTabular = "islamic-tbla";
inline const NSCalendarIdentifier NSCalendarIdentifierIslamicUmmAlQura = "islamic-umalqura";
inline const NSCalendarIdentifier NSCalendarIdentifierChinese = "chinese";

inline constexpr long NSDateComponentUndefined = LONG_MAX;

// A date or time in some calendar, field by field; months and days count from 1. A field
// left undefined takes its calendar's first value (the era a calendar starts in, its
// first month, day 1, midnight).
struct NSDateComponents {
    std::optional<NSCalendarIdentifier> calendar;
    // An IANA zone name ("Asia/Tokyo"); without one the device's time zone.
    std::optional<std::string> timeZone;
    long era = NSDateComponentUndefined;
    long year = NSDateComponentUndefined;
    long month = NSDateComponentUndefined;
    long day = NSDateComponentUndefined;
    long hour = NSDateComponentUndefined;
    long minute = NSDateComponentUndefined;
    long second = NSDateComponentUndefined;
    long nanosecond = NSDateComponentUndefined;
    bool leapMonth = false;  // the repeated month of a lunisolar year

    // The point in time the components give in their own calendar; none without a
    // calendar, or with one that does not exist or cannot hold the fields.
    std::optional<NSDate> date() const;

    friend bool operator==(const NSDateComponents&, const NSDateComponents&) = default;
};

// A calendar on the locale library's calendars, in the device's time zone
// (PlatformSettings::timeZone) unless a date's components name their own.
class NSCalendar : public NSObject {
public:
    // Nil for an identifier no calendar has.
    static std::shared_ptr<NSCalendar> calendarWithIdentifier(const NSCalendarIdentifier& identifier);
    // The device locale's default calendar, with that locale.
    static std::shared_ptr<NSCalendar> currentCalendar();

    const NSCalendarIdentifier& calendarIdentifier() const { return identifier_; }
    std::optional<NSDate> dateFromComponents(const NSDateComponents& components) const;
    // The locale identifier whose conventions (the first weekday) the calendar follows.
    const std::string& locale() const { return locale_; }
    void setLocale(std::string locale) { locale_ = std::move(locale); }
    // 1 = Sunday, 2 = Monday, ...: as the locale's region starts its weeks.
    long firstWeekday() const;

    explicit NSCalendar(NSCalendarIdentifier identifier) : identifier_(std::move(identifier)) {}

private:
    NSCalendarIdentifier identifier_;
    std::string locale_ = "en_US";
};
