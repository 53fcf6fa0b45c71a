/*
 * Drives dispatch queues, groups, semaphores, timers and the main run loop mostly against a clock
 * that moves only when told to, so delays are checked exactly and without sleeping. The usual path
 * is to schedule blocks, then either advance the clock or run the main loop on the test thread,
 * and finally compare what the blocks recorded. Blocks capture the test's locals by reference, so
 * a test has to see its work finished, discarded or invalidated before it returns. The clock is
 * shared state: a manual one is expected to be in force when a test begins, and the test that
 * switches it puts it back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSThread.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/PlatformStandIns.h"

namespace {

// One run of a block, with the clock as the block itself read it, so a test can tell the due time
// from the end of the advance.
struct Fired {
    std::string name;
    double at;
};

TEST(ManualClock, RunsDelayedWorkInTimeOrderAndNothingEarly) {
    std::vector<Fired> fired;
    auto record = [&](std::string name) {
        // The name is copied because the parameter is gone by the time the block runs; the result
        // list is shared by reference.
        return [&fired, name] { fired.push_back({name, PlatformClock::now()}); };
    };
    double start = PlatformClock::now();
    auto main = dispatch_get_main_queue();
    // Scheduled out of time order on purpose: only the due times can produce a, b1, b2, c.
    dispatch_after(dispatch_time_after(0.3), main, record("c"));
    dispatch_after(dispatch_time_after(0.1), main, record("a"));
    dispatch_after(dispatch_time_after(0.2), main, record("b1"));
    dispatch_after(dispatch_time_after(0.2), main, record("b2"));

    PlatformClock::advance(0.09);
    EXPECT_TRUE(fired.empty());
    PlatformClock::advance(0.15);  // to 0.24
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[0].name, "a");
    // While a block runs, the clock shows that block's due time, here 0.1, although the advance is
    // heading for 0.24.
    EXPECT_DOUBLE_EQ(fired[0].at - start, 0.1);
    EXPECT_EQ(fired[1].name, "b1");  // equal due times keep the order they were scheduled in
    EXPECT_EQ(fired[2].name, "b2");
    EXPECT_DOUBLE_EQ(fired[2].at - start, 0.2);
    // After the last due block at 0.2 the clock still moves on to the full target of 0.09 + 0.15.
    EXPECT_DOUBLE_EQ(PlatformClock::now() - start, 0.24);
    PlatformClock::advance(1);
    ASSERT_EQ(fired.size(), 4u);
    EXPECT_DOUBLE_EQ(fired[3].at - start, 0.3);
}

TEST(ManualClock, WorkScheduledByDueWorkRunsWithinTheSameAdvance) {
    std::vector<double> times;
    auto main = dispatch_get_main_queue();
    // At 0.1 this block records itself and queues two more. The async one runs with the clock
    // still at 0.1, the delayed one is due at 0.1 + 0.1 = 0.2, and both fall inside the advance to
    // 0.5. The readings are compared without subtracting a start, so the clock has to begin this
    // test at zero.
    dispatch_after(dispatch_time_after(0.1), main, [&] {
        times.push_back(PlatformClock::now());
        dispatch_after(dispatch_time_after(0.1), main, [&] { times.push_back(PlatformClock::now()); });
        dispatch_async(main, [&] { times.push_back(PlatformClock::now()); });
    });
    PlatformClock::advance(0.5);
    ASSERT_EQ(times.size(), 3u);
    EXPECT_DOUBLE_EQ(times[0], 0.1);
    EXPECT_DOUBLE_EQ(times[1], 0.1);
    EXPECT_DOUBLE_EQ(times[2], 0.2);
}

TEST(ManualClock, AdvanceByZeroRunsWorkDueNow) {
    PlatformClock::advance(0.1);
    PlatformClock::advance(0.2);  // a clock reading that is not a whole number of nanoseconds
    int ran = 0;
    // In binary floating point 0.1 + 0.2 is slightly more than 0.3. A deadline rounded up from
    // that reading would lie in the future, and advance(0) would never reach it; both ways of
    // writing "now" are tried.
    dispatch_after(dispatch_time_after(0), dispatch_get_main_queue(), [&] { ++ran; });
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, 0), dispatch_get_main_queue(), [&] { ++ran; });
    PlatformClock::advance(0);
    EXPECT_EQ(ran, 2);
}

TEST(ManualClock, AScopePutsBackTheClockThatWasInForce) {
    PlatformClock::advance(2);
    const double before = PlatformClock::now();
    {
        // The inner clock has its own reading, 100 + 1 = 101, and must not disturb the outer one,
        // which is checked after the scope ends.
        ManualClock clock{100};
        clock.advance(1);
        EXPECT_DOUBLE_EQ(clock.now(), 101);
    }
    EXPECT_TRUE(PlatformClock::isManual());
    EXPECT_DOUBLE_EQ(PlatformClock::now(), before);

    // The second half starts from the real clock, so leaving the scope has to restore that mode
    // and not simply some manual clock.
    PlatformClock::useRealClock();
    {
        ManualClock clock{5};
        EXPECT_TRUE(PlatformClock::isManual());
    }
    EXPECT_FALSE(PlatformClock::isManual());
    // Leaves a manual clock with the earlier reading in force, as the test found it.
    PlatformClock::useManualClock(before);
}

TEST(PlatformStandIns, DiscardedWorkNeverRunsAndLaterWorkDoes) {
    std::vector<std::string> ran;
    auto main = dispatch_get_main_queue();
    // One piece of each kind of pending work: queued at once, delayed, and a repeating timer. The
    // discard has to reach all three.
    dispatch_async(main, [&] { ran.push_back("queued"); });
    dispatch_after(dispatch_time_after(1), main, [&] { ran.push_back("timed"); });
    auto timer =
        NSTimer::scheduledTimerWithTimeInterval(0.5, true, [&](NSTimer&) { ran.push_back("timer"); });
    PlatformStandIns::discardPendingWork();
    // Five seconds pass the delayed block's deadline and many timer periods, so anything that
    // survived the discard would show up.
    PlatformClock::advance(5);
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_TRUE(ran.empty());
    timer->invalidate();

    dispatch_after(dispatch_time_after(1), main, [&] { ran.push_back("after"); });
    PlatformClock::advance(1);
    EXPECT_EQ(ran, std::vector<std::string>{"after"});
}

TEST(Dispatch, SerialQueueRunsBlocksInOrderOffTheMainThread) {
    auto queue = dispatch_queue_create("test.serial");
    std::vector<int> order;
    // Atomic because the queue's thread writes it while the test thread owns it.
    std::atomic<bool> offMain{true};
    for (int i = 0; i < 100; ++i) {
        dispatch_async(queue, [&, i] {
            if (NSThread::isMainThread())
                offMain = false;
            EXPECT_TRUE(dispatch_is_current_queue(queue));
            order.push_back(i);
        });
    }
    // A serial queue reaches this empty block only after the 100 before it, so the plain vector
    // can then be read without a lock and no block still refers to the locals.
    dispatch_sync(queue, [] {});
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
    EXPECT_TRUE(offMain);
}

TEST(Dispatch, SyncToTheMainQueueFromTheMainThreadRunsInline) {
    bool ran = false;
    // This thread is the one that serves the main queue, so queuing the block and waiting for it
    // would deadlock.
    dispatch_sync(dispatch_get_main_queue(), [&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(Dispatch, BackgroundWorkPostsBackToTheMainThread) {
    std::atomic<bool> ranOnMain{false};
    dispatch_async(dispatch_get_global_queue(), [&] {
        dispatch_async(dispatch_get_main_queue(), [&] { ranOnMain = NSThread::isMainThread(); });
    });
    // The main queue's block needs this thread to run the loop; blocking here in any other way
    // would keep it from running.
    EXPECT_TRUE(NSRunLoop::mainRunLoop().runUntil([&] { return ranOnMain.load(); }));
}

TEST(Dispatch, BlocksThatWaitOnEachOtherDoNotStarveThePool) {
    // Each block waits for the one queued after it; only enough threads make this finish.
    constexpr int chain = 20;
    // There are chain + 1 = 21 semaphores. Block i waits for number i + 1 and signals number i.
    // Number 20 is signalled up front, so block 19 can go first, then 18, down to block 0, while
    // the earlier blocks each hold a pool thread.
    std::vector<dispatch_semaphore_t> ready;
    for (int i = 0; i <= chain; ++i) ready.push_back(dispatch_semaphore_create(0));
    dispatch_semaphore_signal(ready[chain]);
    for (int i = 0; i < chain; ++i) {
        dispatch_async(dispatch_get_global_queue(), [&, i] {
            dispatch_semaphore_wait(ready[i + 1], DISPATCH_TIME_FOREVER);
            dispatch_semaphore_signal(ready[i]);
        });
    }
    EXPECT_EQ(dispatch_semaphore_wait(ready[0], DISPATCH_TIME_FOREVER), 0);
}

TEST(DispatchGroup, NotifiesOnceAfterEveryMemberLeft) {
    auto group = dispatch_group_create();
    // The pool's blocks count in parallel, so this is atomic; the two plain variables below are
    // touched only on the main thread.
    std::atomic<int> finished{0};
    int notified = 0;
    int finishedWhenNotified = -1;
    for (int i = 0; i < 8; ++i) {
        dispatch_group_async(group, dispatch_get_global_queue(), [&] { ++finished; });
    }
    dispatch_group_enter(group);  // a member that leaves later, from the main queue
    dispatch_group_notify(group, dispatch_get_main_queue(), [&] {
        ++notified;
        finishedWhenNotified = finished;
    });
    EXPECT_NE(dispatch_group_wait(group, DISPATCH_TIME_NOW), 0) << "one member is still in";
    dispatch_after(dispatch_time_after(0.5), dispatch_get_main_queue(), [&] { dispatch_group_leave(group); });
    EXPECT_EQ(notified, 0);
    PlatformClock::advance(0.5);
    // The clock has reached the last leave, but pool members may still be running, so the loop
    // waits for the notification itself.
    EXPECT_TRUE(NSRunLoop::mainRunLoop().runUntil([&] { return notified > 0; }));
    // One more pass gives a wrongly repeated notification the chance to appear before the count is
    // checked.
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(finishedWhenNotified, 8);
    EXPECT_EQ(dispatch_group_wait(group, DISPATCH_TIME_NOW), 0);
}

TEST(DispatchGroup, NotifyOnAnEmptyGroupRunsAtOnce) {
    auto group = dispatch_group_create();
    bool notified = false;
    // A group nobody entered counts as finished, so no leave is needed to release the block.
    dispatch_group_notify(group, dispatch_get_main_queue(), [&] { notified = true; });
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_TRUE(notified);
}

TEST(DispatchGroup, UnbalancedLeaveRaises) {
    auto group = dispatch_group_create();
    EXPECT_ANY_THROW(dispatch_group_leave(group));
}

TEST(DispatchSemaphore, WaitTimesOutOnTheManualClockOnlyWhenTimePasses) {
    auto semaphore = dispatch_semaphore_create(0);
    EXPECT_NE(dispatch_semaphore_wait(semaphore, DISPATCH_TIME_NOW), 0);
    std::thread signaller([&] { dispatch_semaphore_signal(semaphore); });
    // The signal has to come from another thread, since this one is blocked and cannot move the
    // clock either.
    EXPECT_EQ(dispatch_semaphore_wait(semaphore, DISPATCH_TIME_FOREVER), 0);
    signaller.join();

    // A waiter on a background thread gives up once the clock passes its deadline.
    std::atomic<long> result{-1};
    // Fixed before the thread starts, so it does not matter how late the waiter gets going. At 0.5
    // the wait is still open and result keeps its -1, which means "not returned yet"; at 0.5 + 0.6
    // = 1.1 the deadline of 1.0 has passed.
    dispatch_time_t deadline = dispatch_time_after(1.0);
    std::thread waiter([&] { result = dispatch_semaphore_wait(semaphore, deadline); });
    PlatformClock::advance(0.5);
    EXPECT_EQ(result.load(), -1);
    PlatformClock::advance(0.6);
    waiter.join();
    EXPECT_NE(result.load(), 0);
}

TEST(DispatchOnce, RunsTheBlockOnce) {
    // The token carries the "already run" state between calls, so all three must share it, and it
    // has static storage as dispatch_once requires.
    static dispatch_once_t once;
    int count = 0;
    for (int i = 0; i < 3; ++i) dispatch_once(&once, [&] { ++count; });
    EXPECT_EQ(count, 1);
}

TEST(NSTimer, RepeatingTimerFiresOnItsScheduleUntilInvalidated) {
    std::vector<double> fires;
    double start = PlatformClock::now();
    auto timer = NSTimer::scheduledTimerWithTimeInterval(0.25, true, [&](NSTimer& timer) {
        fires.push_back(PlatformClock::now() - start);
        // The timer is stopped from inside its own callback. The advance to 2 would have room for
        // eight firings, so stopping at three shows that the invalidation takes effect within the
        // same advance.
        if (fires.size() == 3)
            timer.invalidate();
    });
    PlatformClock::advance(2);
    EXPECT_EQ(fires, (std::vector<double>{0.25, 0.5, 0.75}));
    EXPECT_FALSE(timer->isValid());
}

TEST(NSTimer, OneShotTimerInvalidatedBeforeItFiresNeverRuns) {
    bool fired = false;
    auto timer = NSTimer::scheduledTimerWithTimeInterval(1, false, [&](NSTimer&) { fired = true; });
    PlatformClock::advance(0.5);
    timer->invalidate();
    PlatformClock::advance(1);
    EXPECT_FALSE(fired);
}

TEST(NSRunLoop, RunEndsWhenNoWorkIsLeftAndFastForwardsTheManualClock) {
    std::vector<std::string> ran;
    double start = PlatformClock::now();
    // Scheduled first but run last: the loop jumps ahead to 5 only once the background hand-over
    // is done.
    dispatch_after(dispatch_time_after(5), dispatch_get_main_queue(), [&] { ran.push_back("late"); });
    dispatch_async(dispatch_get_global_queue(), [&] {
        dispatch_async(dispatch_get_main_queue(), [&] { ran.push_back("from background"); });
    });
    NSRunLoop::mainRunLoop().run();
    EXPECT_EQ(ran, (std::vector<std::string>{"from background", "late"}));
    EXPECT_DOUBLE_EQ(PlatformClock::now() - start, 5);
}

TEST(NSRunLoop, RunUntilIdleFollowsWorkAcrossThreadsAndLeavesTimedWorkAndTheClockAlone) {
    const double start = PlatformClock::now();
    bool timedRan = false;
    dispatch_after(dispatch_time_after(1), dispatch_get_main_queue(), [&] { timedRan = true; });
    // Each hop passes main -> background -> serial queue -> main: between hops the main
    // queue is empty while another thread still carries the work.
    auto serial = dispatch_queue_create("hops");
    constexpr int kHops = 20;
    std::vector<int> hops;
    // The function is captured by reference because it calls itself, so it has to outlive the last
    // hop; each n is copied because its call returns long before the block runs.
    std::function<void(int)> hop = [&](int n) {
        dispatch_async(dispatch_get_global_queue(), [&, n] {
            dispatch_async(serial, [&, n] {
                dispatch_async(dispatch_get_main_queue(), [&, n] {
                    hops.push_back(n);
                    if (n + 1 < kHops)
                        hop(n + 1);
                });
            });
        });
    };
    hop(0);
    ASSERT_TRUE(NSRunLoop::mainRunLoop().runUntilIdle());
    EXPECT_EQ(hops.size(), static_cast<size_t>(kHops));
    EXPECT_FALSE(timedRan);
    EXPECT_EQ(PlatformClock::now(), start);
}

// A block that a background block posts as it finishes is somewhere the loop looks at
// every moment: a long chain of such hand-overs runs to its end before run() returns.
TEST(NSRunLoop, RunDoesNotEndWhileWorkMovesBetweenThreads) {
    constexpr int kHops = 3000;
    int hops = 0;
    // The counter changes only on the main thread and needs no atomic. Reaching 3000 takes 2999
    // trips through the pool, each one a moment at which run() could mistake an empty main queue
    // for the end.
    std::function<void()> hop = [&] {
        if (++hops == kHops)
            return;
        dispatch_async(dispatch_get_global_queue(), [&] { dispatch_async(dispatch_get_main_queue(), hop); });
    };
    dispatch_async(dispatch_get_main_queue(), hop);
    NSRunLoop::mainRunLoop().run();
    EXPECT_EQ(hops, kHops);
}

TEST(NSRunLoop, StopEndsTheLoopWhileWorkRemains) {
    // A repeating timer never runs out of work, so only stop() can end this run.
    auto timer = NSTimer::scheduledTimerWithTimeInterval(1, true, [](NSTimer&) {});
    int ticks = 0;
    // Due halfway between ticks, so the count is not decided by a tie: ticks at 1, 2 and 3 run,
    // the one at 4 does not.
    auto stopper = NSTimer::scheduledTimerWithTimeInterval(
        3.5, false, [&](NSTimer&) { NSRunLoop::mainRunLoop().stop(); });
    auto counter = NSTimer::scheduledTimerWithTimeInterval(1, true, [&](NSTimer&) { ++ticks; });
    NSRunLoop::mainRunLoop().run();
    EXPECT_EQ(ticks, 3);
    timer->invalidate();
    // Its block refers to the local ticks and would otherwise stay scheduled after the test.
    counter->invalidate();
}

}  // namespace
