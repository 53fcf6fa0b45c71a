#include <gtest/gtest.h>

#include <vector>

#include "platform/uikit/UIRefreshControl.h"

namespace {

TEST(UIRefreshControl, BeginShowsAndEndHidesWhileStillRefreshing) {
    auto control = UIRefreshControl::create();
    EXPECT_FALSE(control->isRefreshing());
    control->setHidden(true);

    control->beginRefreshing();
    EXPECT_TRUE(control->isRefreshing());
    EXPECT_FALSE(control->isHidden());
    control->beginRefreshing();  // a second begin changes nothing
    EXPECT_TRUE(control->isRefreshing());

    control->endRefreshing();
    EXPECT_FALSE(control->isRefreshing());
    EXPECT_TRUE(control->isHidden());

    control->setHidden(false);
    control->endRefreshing();  // not refreshing: the control is left as it is
    EXPECT_FALSE(control->isHidden());
}

// What a replacement saw: the control, the request and whether it was refreshing then.
struct Seen {
    UIRefreshControl* control;
    bool hidden;
    bool refreshing;
};
std::vector<Seen> seen;
UIRefreshControl::SetHiddenImplementation displacedSetHidden = nullptr;
UIRefreshControl::EndRefreshingImplementation displacedEndRefreshing = nullptr;
int ends = 0;

void recordingSetHidden(UIRefreshControl& control, bool hidden) {
    seen.push_back({&control, hidden, control.isRefreshing()});
    displacedSetHidden(control, hidden);
}

void countingEndRefreshing(UIRefreshControl& control) {
    ++ends;
    displacedEndRefreshing(control);
}

TEST(UIRefreshControl, ReplacementsReachEveryControlAndCanRunTheDisplacedCode) {
    auto madeBefore = UIRefreshControl::create();
    displacedSetHidden = UIRefreshControl::exchangeSetHiddenImplementation(&recordingSetHidden);
    displacedEndRefreshing = UIRefreshControl::exchangeEndRefreshingImplementation(&countingEndRefreshing);
    EXPECT_EQ(displacedSetHidden, &UIRefreshControl::platformSetHidden);
    EXPECT_EQ(displacedEndRefreshing, &UIRefreshControl::platformEndRefreshing);
    auto madeAfter = UIRefreshControl::create();

    madeBefore->setHidden(true);
    madeAfter->beginRefreshing();
    madeAfter->endRefreshing();

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].control, madeBefore.get());
    EXPECT_TRUE(madeBefore->isHidden());  // the displaced code still hides
    // The platform's own showing and hiding go through the replacement too; the end of
    // refreshing hides before the control leaves the refreshing state.
    EXPECT_EQ(seen[1].control, madeAfter.get());
    EXPECT_FALSE(seen[1].hidden);
    EXPECT_EQ(seen[2].control, madeAfter.get());
    EXPECT_TRUE(seen[2].hidden);
    EXPECT_TRUE(seen[2].refreshing);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(madeAfter->isHidden());
    EXPECT_FALSE(madeAfter->isRefreshing());

    // A null replacement changes nothing; putting the displaced code back restores it.
    EXPECT_EQ(UIRefreshControl::exchangeSetHiddenImplementation(nullptr), nullptr);
    EXPECT_EQ(UIRefreshControl::exchangeSetHiddenImplementation(displacedSetHidden), &recordingSetHidden);
    EXPECT_EQ(UIRefreshControl::exchangeEndRefreshingImplementation(displacedEndRefreshing),
              &countingEndRefreshing);
    madeBefore->setHidden(false);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_FALSE(madeBefore->isHidden());
}

}  // namespace
