/*
 * Runs display links against a clock that the tests advance by hand, and checks which frames reach
 * the target. The fixture's target appends the times of each tick to a list, which tests read
 * after advancing. Several advances end half a frame past a boundary, so rounding cannot add or
 * lose a tick.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/quartz/CABase.h"
#include "platform/quartz/CADisplayLink.h"

namespace {

struct Tick {
    double timestamp, target, clock;
};

class DisplayLinkTest : public testing::Test {
protected:
    std::shared_ptr<CADisplayLink> makeLink() {
        // The target holds a bare pointer to the fixture and the run loop keeps an added link
        // alive, so tests using this invalidate the link before they end.
        return CADisplayLink::displayLinkWithTarget([this](CADisplayLink& link) {
            ticks.push_back({link.timestamp(), link.targetTimestamp(), CACurrentMediaTime()});
        });
    }
    std::vector<double> relative(double start) const {
        std::vector<double> out;
        for (const Tick& t : ticks) out.push_back(t.timestamp - start);
        return out;
    }

    ManualClock clock{0};
    std::vector<Tick> ticks;
};

TEST_F(DisplayLinkTest, TicksAtSixtyHertzFromWhenItWasAdded) {
    // 5.003 s is about 300.18 frames, so a grid counted from clock zero would miss the start time.
    clock.advance(5.003);
    double start = CACurrentMediaTime();
    auto link = makeLink();
    EXPECT_EQ(link->timestamp(), 0);
    EXPECT_DOUBLE_EQ(link->duration(), 1.0 / 60);
    link->addToRunLoop(NSRunLoop::mainRunLoop());
    clock.advance(3.5 / 60);
    ASSERT_EQ(ticks.size(), 4u);
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_NEAR(ticks[i].timestamp - start, i / 60.0, 1e-12) << i;
        EXPECT_NEAR(ticks[i].target - ticks[i].timestamp, 1 / 60.0, 1e-12) << i;
        EXPECT_NEAR(ticks[i].clock, ticks[i].timestamp, 1e-9) << i;  // delivered at the frame's time
    }
    // Now 63.5 frames in: frames 0 to 63 make 64 ticks.
    clock.advance(1);
    EXPECT_EQ(ticks.size(), 64u);
    EXPECT_NEAR(ticks.back().timestamp - start, 63 / 60.0, 1e-9);
    link->invalidate();
}

TEST_F(DisplayLinkTest, NothingBeforeItIsAddedOrAfterItIsInvalidated) {
    auto link = makeLink();
    clock.advance(0.1);
    EXPECT_TRUE(ticks.empty());
    link->addToRunLoop(NSRunLoop::mainRunLoop());
    clock.advance(1.5 / 60);
    EXPECT_EQ(ticks.size(), 2u);
    link->invalidate();
    EXPECT_FALSE(link->isValid());
    clock.advance(1);
    EXPECT_EQ(ticks.size(), 2u);
    link->addToRunLoop(NSRunLoop::mainRunLoop());  // an invalid link cannot come back
    clock.advance(1);
    EXPECT_EQ(ticks.size(), 2u);
}

TEST_F(DisplayLinkTest, InvalidatingFromInsideTheTargetReleasesIt) {
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    std::weak_ptr<CADisplayLink> weakLink;
    {
        auto link = CADisplayLink::displayLinkWithTarget([captured](CADisplayLink& link) {
            if (++*captured == 3)
                link.invalidate();
        });
        weakLink = link;
        link->addToRunLoop(NSRunLoop::mainRunLoop());
        // Leaves the target's copy as the owner, so watch expires when the target is destroyed.
        captured.reset();
    }
    EXPECT_FALSE(weakLink.expired());  // the run loop keeps an added link
    clock.advance(1);
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(weakLink.expired());
}

TEST_F(DisplayLinkTest, PausedLinksSkipFramesAndResumeOnTheGrid) {
    auto link = makeLink();
    link->addToRunLoop(NSRunLoop::mainRunLoop());
    clock.advance(1.5 / 60);
    link->setPaused(true);
    clock.advance(0.1);
    EXPECT_EQ(ticks.size(), 2u);
    link->setPaused(false);  // clock at 7.5 frames
    // Moves from 7.5 to 8.5 frames, so just frame 8 is passed; a grid restarted on resuming would
    // not give 8.
    clock.advance(1.0 / 60);
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_NEAR(ticks.back().timestamp, 8 / 60.0, 1e-12);
    link->invalidate();
}

TEST_F(DisplayLinkTest, PreferredRateDeliversEveryKthFrame) {
    auto link = makeLink();
    link->setPreferredFramesPerSecond(30);
    link->addToRunLoop(NSRunLoop::mainRunLoop());
    // At 30 per second every second frame counts: 0, 2, 4 and 6 fall within 6.5, giving four
    // ticks, each with its target two frames on.
    clock.advance(6.5 / 60);
    EXPECT_EQ(relative(0).size(), 4u);
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_NEAR(ticks[i].timestamp, 2 * i / 60.0, 1e-12);
        EXPECT_NEAR(ticks[i].target - ticks[i].timestamp, 2 / 60.0, 1e-12);
    }
    link->invalidate();
}

}  // namespace
