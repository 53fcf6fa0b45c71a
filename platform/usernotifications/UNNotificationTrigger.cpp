/*
 * Builds the notification triggers and works out when a calendar trigger is due. The factories
 * check their arguments where there is a rule to keep, then construct through createShared. The
 * due date is computed afresh on each call from the stored components.
 */
#include "platform/usernotifications/UNNotificationTrigger.h"

#include <ctime>

#include "platform/foundation/NSException.h"

std::shared_ptr<UNTimeIntervalNotificationTrigger> UNTimeIntervalNotificationTrigger::triggerWithTimeInterval(
    double seconds, bool repeats) {
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(seconds > 0))
        NSException::raise(NSInvalidArgumentException, "time interval must be greater than 0");
    // Exactly 60 passes, and a single delivery may be shorter, such as 5 seconds.
    if (repeats && seconds < 60)
        NSException::raise(NSInvalidArgumentException, "time interval must be at least 60 if repeating");
    return createShared<UNTimeIntervalNotificationTrigger>(seconds, repeats);
}

std::shared_ptr<UNCalendarNotificationTrigger>
UNCalendarNotificationTrigger::triggerWithDateMatchingComponents(UNDateComponents components, bool repeats) {
    return createShared<UNCalendarNotificationTrigger>(std::move(components), repeats);
}

std::optional<NSDate> UNCalendarNotificationTrigger::nextTriggerDateAfter(const NSDate& after) const {
    const auto& c = components_;
    if (repeats() || !c.year || !c.month || !c.day || !c.hour || !c.minute || !c.second)
        return std::nullopt;
    std::tm parts{};
    // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    parts.tm_year = *c.year - 1900;
    parts.tm_mon = *c.month - 1;
    parts.tm_mday = *c.day;
    parts.tm_hour = *c.hour;
    parts.tm_min = *c.minute;
    parts.tm_sec = *c.second;
    double seconds;
    if (c.secondsFromGMT) {
        // timegm reads the fields as UTC, so the zone's offset is taken off afterwards: 12:00 at
        // offset 3600 is 11:00 UTC.
        seconds = static_cast<double>(timegm(&parts)) - static_cast<double>(*c.secondsFromGMT);
    } else {
        // A negative value makes mktime find out whether daylight saving applies on that date. The
        // zero left by the initializer would claim standard time.
        parts.tm_isdst = -1;
        seconds = static_cast<double>(mktime(&parts));
    }
    NSDate date(seconds);
    // A date equal to `after` counts as past, so a returned date always lies strictly later.
    if (date <= after)
        return std::nullopt;
    return date;
}

std::shared_ptr<UNLocationNotificationTrigger> UNLocationNotificationTrigger::triggerWithRegion(
    CLCircularRegion region, bool repeats) {
    return createShared<UNLocationNotificationTrigger>(std::move(region), repeats);
}
