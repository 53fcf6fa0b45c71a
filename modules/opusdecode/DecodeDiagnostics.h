#pragma once

#include <cstdint>
#include <cstdio>

// The text forms of the decoder's progress lines.

// A duration of `samples` at 48 kHz, rounded to the millisecond with `withFraction`
// ("1m05.250s"), else to the second ("1m05s"); larger units lead only when present.
void print_duration(FILE* stream, int64_t samples, bool withFraction);

// A count with a unit suffix in steps of 1000 (`metric`) or 1024, with two decimals under
// 10 and one under 100 ("1.50 M", "12.3k"); `spacer` stands between number and suffix.
void print_size(FILE* stream, int64_t count, bool metric, const char* spacer);
