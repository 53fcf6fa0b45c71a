/*
 * Checks how date components become instants. calendarDay fills in a day at UTC, the components'
 * date() turns it into a date through the calendar they name, and the result is compared as ISO
 * 8601 text. Further tests change the time zone, take it from the device settings, or leave the
 * calendar missing or unknown, which must give no date. The device settings are shared by the
 * process, so the test that changes them also resets them.
 */
#include <gtest/gtest.h>

#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/PlatformSettings.h"

namespace {

// The hour and minute stay unset, and the expected instants show that such a day starts at
// midnight in its zone.
NSDateComponents calendarDay(const NSCalendarIdentifier& calendar, long era, long year, long month, long day,
                             bool leapMonth = false) {
    NSDateComponents components;
    components.calendar = calendar;
    components.timeZone = "UTC";
    components.era = era;
    components.year = year;
    components.month = month;
    components.day = day;
    components.leapMonth = leapMonth;
    return components;
}

TEST(NSCalendar, DaysOfOtherCalendarsGiveTheirInstants) {
    struct Case {
        const char* what;
        NSDateComponents components;
        const char* instant;
    };
    // An undefined era lets the year stand alone. The Chinese rows need an era because their years
    // run in cycles of 60: cycle 78 starts in 1984, so its year 41 is 1984 + 40 = 2024.
    const long none = NSDateComponentUndefined;
    const Case cases[] = {
        {"leap day", calendarDay(NSCalendarIdentifierGregorian, none, 2024, 2, 29),
         "2024-02-29T00:00:00.000Z"},
        {"Rosh Hashanah 5784", calendarDay(NSCalendarIdentifierHebrew, none, 5784, 1, 1),
         "2023-09-16T00:00:00.000Z"},
        // In a leap year month 6 is Adar I and month 7 Adar II, the month of Purim.
        {"Adar I 5784", calendarDay(NSCalendarIdentifierHebrew, none, 5784, 6, 1),
         "2024-02-10T00:00:00.000Z"},
        {"Purim 5784", calendarDay(NSCalendarIdentifierHebrew, none, 5784, 7, 14),
         "2024-03-24T00:00:00.000Z"},
        {"Ramadan 1445", calendarDay(NSCalendarIdentifierIslamicUmmAlQura, none, 1445, 9, 1),
         "2024-03-11T00:00:00.000Z"},
        {"Muharram 1445 (civil)", calendarDay(NSCalendarIdentifierIslamicCivil, none, 1445, 1, 1),
         "2023-07-19T00:00:00.000Z"},
        {"New Year of the Dragon", calendarDay(NSCalendarIdentifierChinese, 78, 41, 1, 1),
         "2024-02-10T00:00:00.000Z"},
        {"Mid-Autumn 2023", calendarDay(NSCalendarIdentifierChinese, 78, 40, 8, 15),
         "2023-09-29T00:00:00.000Z"},
        {"leap second month 2023", calendarDay(NSCalendarIdentifierChinese, 78, 40, 2, 1, true),
         "2023-03-22T00:00:00.000Z"},
    };
    for (const auto& c : cases) {
        auto date = c.components.date();
        ASSERT_TRUE(date) << c.what;
        EXPECT_EQ(date->ISO8601String(), c.instant) << c.what;
    }
}

TEST(NSCalendar, LocalTimesAreTakenInTheirOwnZoneElseTheDevicesOne) {
    NSDateComponents tokyo =
        calendarDay(NSCalendarIdentifierGregorian, NSDateComponentUndefined, 1990, 5, 17);
    // Tokyo is nine hours ahead of UTC, so 09:30 there is 00:30 UTC on the same day.
    tokyo.timeZone = "Asia/Tokyo";
    tokyo.hour = 9;
    tokyo.minute = 30;
    EXPECT_EQ(tokyo.date()->ISO8601String(), "1990-05-17T00:30:00.000Z");

    PlatformSettings::update([](PlatformSettings& settings) { settings.timeZone = "America/New_York"; });
    NSDateComponents device =
        calendarDay(NSCalendarIdentifierGregorian, NSDateComponentUndefined, 2024, 1, 1);
    // calendarDay has set UTC, so the zone must be cleared before the device's zone can apply. New
    // York is five hours behind UTC in January, hence 05:00.
    device.timeZone.reset();
    EXPECT_EQ(device.date()->ISO8601String(), "2024-01-01T05:00:00.000Z");
    PlatformSettings::reset();
}

TEST(NSCalendar, ComponentsWithoutAKnownCalendarGiveNoDate) {
    NSDateComponents noCalendar;
    noCalendar.year = 2024;
    EXPECT_FALSE(noCalendar.date());
    NSDateComponents unknown = noCalendar;
    unknown.calendar = "no-such-calendar";
    EXPECT_FALSE(unknown.date());
    EXPECT_FALSE(NSCalendar::calendarWithIdentifier("no-such-calendar"));
}

}  // namespace
