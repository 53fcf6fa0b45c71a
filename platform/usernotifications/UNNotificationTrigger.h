#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSObject.h"

// When a pending notification is delivered. The centre schedules the time-based ones on the
// platform clock; a location trigger waits for the device to enter its region.
class UNNotificationTrigger : public NSObject {
public:
    bool repeats() const { return repeats_; }
    // The next delivery after `after`, or none (never, or not time-based).
    virtual std::optional<NSDate> nextTriggerDateAfter(const NSDate& after) const { return std::nullopt; }

protected:
    explicit UNNotificationTrigger(bool repeats) : repeats_(repeats) {}

private:
    bool repeats_;
};
using UNNotificationTriggerPtr = std::shared_ptr<UNNotificationTrigger>;

// The trigger of a remote notification; the app never makes one.
class UNPushNotificationTrigger : public UNNotificationTrigger {
public:
    static std::shared_ptr<UNPushNotificationTrigger> trigger() {
        return createShared<UNPushNotificationTrigger>();
    }

private:
    friend struct CreateAccess;
    UNPushNotificationTrigger() : UNNotificationTrigger(false) {}
};

class UNTimeIntervalNotificationTrigger : public UNNotificationTrigger {
public:
    // A repeating interval must be at least 60 seconds (NSException otherwise); any
    // interval must be positive.
    static std::shared_ptr<UNTimeIntervalNotificationTrigger> triggerWithTimeInterval(double seconds,
                                                                                      bool repeats);
    double timeInterval() const { return timeInterval_; }
    std::optional<NSDate> nextTriggerDateAfter(const NSDate& after) const override {
        return after.dateByAddingTimeInterval(timeInterval_);
    }

private:
    friend struct CreateAccess;
    UNTimeIntervalNotificationTrigger(double seconds, bool repeats)
        : UNNotificationTrigger(repeats), timeInterval_(seconds) {}
    double timeInterval_;
};

// Gregorian date fields in a time zone given by its offset from UTC. A field left out is none.
struct UNDateComponents {
    std::optional<int> year, month, day, hour, minute, second;
    // Seconds east of UTC; none: the device's zone.
    std::optional<long> secondsFromGMT;

    friend bool operator==(const UNDateComponents&, const UNDateComponents&) = default;
};

// Fires when the clock matches the components. Every field from the year to the second
// given: that one moment (a moment in the past never comes). Repeating matches of partial
// components are not modelled: such a trigger never fires.
class UNCalendarNotificationTrigger : public UNNotificationTrigger {
public:
    static std::shared_ptr<UNCalendarNotificationTrigger> triggerWithDateMatchingComponents(
        UNDateComponents components, bool repeats);
    const UNDateComponents& dateComponents() const { return components_; }
    std::optional<NSDate> nextTriggerDateAfter(const NSDate& after) const override;

private:
    friend struct CreateAccess;
    UNCalendarNotificationTrigger(UNDateComponents components, bool repeats)
        : UNNotificationTrigger(repeats), components_(std::move(components)) {}
    UNDateComponents components_;
};

// A circular region around a point.
struct CLCircularRegion {
    std::string identifier;
    double latitude = 0;
    double longitude = 0;
    double radius = 0;  // metres
    bool notifyOnEntry = true;
    bool notifyOnExit = false;
};

// Fires when the device enters (or leaves) the region; the test, as the device, says so
// through the centre.
class UNLocationNotificationTrigger : public UNNotificationTrigger {
public:
    static std::shared_ptr<UNLocationNotificationTrigger> triggerWithRegion(CLCircularRegion region,
                                                                            bool repeats);
    const CLCircularRegion& region() const { return region_; }

private:
    friend struct CreateAccess;
    UNLocationNotificationTrigger(CLCircularRegion region, bool repeats)
        : UNNotificationTrigger(repeats), region_(std::move(region)) {}
    CLCircularRegion region_;
};
