#pragma once

#include "platform/foundation/Clock.h"

// Seconds on the platform clock: the time base of layers, animations and display links.
inline double CACurrentMediaTime() {
    return PlatformClock::now();
}
