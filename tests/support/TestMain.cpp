#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSURLSession.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/foundation/PlatformStandIns.h"

namespace {

// Every case starts as if it had the process to itself: on the manual clock standing at
// 0, where time moves only when the test advances it, with the platform's settings and
// stand-ins as a new process has them, and with no timed work of the case before it left
// to fall due. What a case leaves behind cannot decide how the next one, in whatever
// order, behaves.
class FreshProcessState : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        PlatformClock::useManualClock(0);
        PlatformSettings::reset();
        PlatformStandIns::resetAll();
    }
    // What a case posted to the main queue runs to its end (a pass it set up, such as a
    // layout, is marked as coming); its timed work goes unrun.
    void OnTestEnd(const testing::TestInfo&) override {
        NSRunLoop::mainRunLoop().runPending();
        PlatformStandIns::discardPendingWork();
    }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessState);
    int result = RUN_ALL_TESTS();
    // Sessions the tests invalidated end before the TLS library's exit-time cleanup.
    NSURLSession::waitForEndingSessions();
    return result;
}
