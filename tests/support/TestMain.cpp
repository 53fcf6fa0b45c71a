#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"

// Every test runs on the manual clock: time moves only when the test advances it.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    PlatformClock::useManualClock(0);
    return RUN_ALL_TESTS();
}
