#pragma once

#include <compare>
#include <string>

// A point in time: seconds since 1970-01-01 00:00:00 UTC. A plain value. "Now" is the
// real system time, not the platform clock: dates are wall-clock facts (file times,
// stored values), while the platform clock only drives timers and animations.
class NSDate {
public:
    explicit NSDate(double timeIntervalSince1970) : seconds_(timeIntervalSince1970) {}

    static NSDate date();
    static NSDate dateWithTimeIntervalSince1970(double seconds) { return NSDate(seconds); }
    static NSDate dateWithTimeIntervalSinceNow(double seconds);
    static NSDate distantPast() { return NSDate(-62135769600.0); }
    static NSDate distantFuture() { return NSDate(64092211200.0); }

    double timeIntervalSince1970() const { return seconds_; }
    double timeIntervalSinceDate(const NSDate& other) const { return seconds_ - other.seconds_; }
    double timeIntervalSinceNow() const;
    NSDate dateByAddingTimeInterval(double seconds) const { return NSDate(seconds_ + seconds); }

    // "2024-01-02T03:04:05.678Z" (UTC, milliseconds).
    std::string ISO8601String() const;

    friend bool operator==(const NSDate&, const NSDate&) = default;
    friend auto operator<=>(const NSDate&, const NSDate&) = default;

private:
    double seconds_;
};
