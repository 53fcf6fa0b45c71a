/*
 * Writes durations and counts as short text, in integer arithmetic throughout. Both functions add
 * half a unit before dividing, so the division rounds to nearest instead of down. print_duration
 * then peels off seconds, minutes, hours, days and weeks, while print_size first picks a unit and
 * then the number of decimals.
 */
#include "modules/opusdecode/DecodeDiagnostics.h"

namespace {
constexpr int64_t kSampleRate = 48000;
constexpr char SUFFIXES[7] = {' ', 'k', 'M', 'G', 'T', 'P', 'E'};
}  // namespace

void print_duration(FILE* stream, int64_t samples, bool withFraction) {
    // Half a millisecond is 24 samples, half a second 24000. Rounding before the split lets a
    // carry reach the larger units: 2879990 samples become 2880014, which is 60 s and prints as
    // "1m00.000s".
    samples += withFraction ? kSampleRate / 2000 : kSampleRate / 2;
    int64_t seconds = samples / kSampleRate;
    samples -= seconds * kSampleRate;
    int64_t minutes = seconds / 60;
    seconds -= minutes * 60;
    int64_t hours = minutes / 60;
    minutes -= hours * 60;
    int64_t days = hours / 24;
    hours -= days * 24;
    int64_t weeks = days / 7;
    days -= weeks * 7;

    if (weeks)
        std::fprintf(stream, "%liw", static_cast<long>(weeks));
    if (weeks || days)
        std::fprintf(stream, "%id", static_cast<int>(days));
    if (weeks || days || hours)
        std::fprintf(stream, weeks || days ? "%02ih" : "%ih", static_cast<int>(hours));
    if (weeks || days || hours || minutes) {
        std::fprintf(stream, weeks || days || hours ? "%02im" : "%im", static_cast<int>(minutes));
        std::fprintf(stream, "%02i", static_cast<int>(seconds));
    } else {
        std::fprintf(stream, "%i", static_cast<int>(seconds));
    }
    // What is left in samples is under one second, and 48 samples make a millisecond, so this
    // gives 0 to 999.
    if (withFraction)
        std::fprintf(stream, ".%03i", static_cast<int>(samples / (kSampleRate / 1000)));
    std::fprintf(stream, "s");
}

void print_size(FILE* stream, int64_t count, bool metric, const char* spacer) {
    const int64_t base = metric ? 1000 : 1024;
    int64_t divisor = 1;
    int64_t half = 0;
    int shift = 0;
    // Subtracting half moves up a unit as soon as rounding would reach the base: in steps of 1000,
    // 999500 prints as "1.00M", not "1000k". Testing shift first keeps the product from
    // overflowing at the last suffix.
    for (; shift < 6 && count >= divisor * base - half; ++shift) {
        divisor *= base;
        half = divisor / 2;
    }
    // Past a billion the count times 100 could overflow: scale the divisor down instead.
    auto scaled = [&](int64_t by) {
        return divisor >= 1000000000 ? (count + half / by) / (divisor / by) : (count * by + half) / divisor;
    };
    int64_t value = (count + half) / divisor;
    char suffix = SUFFIXES[shift];
    // The decimals follow the rounded value: 9600 in steps of 1000 rounds to 10 and so prints as
    // "9.6k".
    if (divisor > 1 && value < 10) {
        value = scaled(100);
        std::fprintf(stream, "%li.%02i%s%c", static_cast<long>(value / 100), static_cast<int>(value % 100),
                     spacer, suffix);
    } else if (divisor > 1 && value < 100) {
        value = scaled(10);
        std::fprintf(stream, "%li.%i%s%c", static_cast<long>(value / 10), static_cast<int>(value % 10),
                     spacer, suffix);
    } else {
        std::fprintf(stream, "%li%s%c", static_cast<long>(value), spacer, suffix);
    }
}
