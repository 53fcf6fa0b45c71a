#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSURLSession.h"

// Every test runs on the manual clock: time moves only when the test advances it.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    PlatformClock::useManualClock(0);
    int result = RUN_ALL_TESTS();
    // Sessions the tests invalidated end before the TLS library's exit-time cleanup.
    NSURLSession::waitForEndingSessions();
    return result;
}
