/*
 * Reads the system clock and writes dates as UTC text with milliseconds.
 */
#include "platform/foundation/NSDate.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

NSDate NSDate::date() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return NSDate(std::chrono::duration<double>(now).count());
}

NSDate NSDate::dateWithTimeIntervalSinceNow(double seconds) {
    return date().dateByAddingTimeInterval(seconds);
}

double NSDate::timeIntervalSinceNow() const {
    return seconds_ - date().seconds_;
}

std::string NSDate::ISO8601String() const {
    // floor, not truncation, keeps the milliseconds positive before 1970: -0.25 becomes -1 and
    // 750, written as 23:59:59.750.
    double whole = std::floor(seconds_);
    long millis = std::lround((seconds_ - whole) * 1000);
    // Rounding can reach a full second: 12.9996 gives 1000, which is carried over to 13.000.
    if (millis == 1000) {
        whole += 1;
        millis = 0;
    }
    std::time_t time = static_cast<std::time_t>(whole);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, millis);
    return text;
}
