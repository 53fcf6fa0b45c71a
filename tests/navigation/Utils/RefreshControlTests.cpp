#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "navigation/Utils/UIRefreshControl+CVXStable.h"
#include "navigation/startup/Corvex.h"

namespace {

class StableRefreshControl : public ::testing::Test {
protected:
    void SetUp() override { CVXStable::cvx_installStableRefreshControl(); }
};

TEST_F(StableRefreshControl, ARefreshingControlKeepsItsVisibility) {
    auto control = UIRefreshControl::create();
    control->beginRefreshing();
    ASSERT_FALSE(control->isHidden());
    control->setHidden(true);
    EXPECT_FALSE(control->isHidden());

    // The request is dropped, not deferred: once the refresh ends the control shows what
    // its own end did, and hides and shows normally again.
    control->endRefreshing();
    EXPECT_TRUE(control->isHidden());
    EXPECT_FALSE(control->isRefreshing());
    control->setHidden(false);
    EXPECT_FALSE(control->isHidden());
    control->setHidden(true);
    EXPECT_TRUE(control->isHidden());

    // Hidden when the refresh begins (the begin shows it first) and shown again by others
    // during it: nothing changes either way.
    control->beginRefreshing();
    control->setHidden(false);
    EXPECT_FALSE(control->isHidden());
}

TEST_F(StableRefreshControl, TheFlagIsSetOnlyDuringTheEndOfRefreshingOfThatControl) {
    auto control = UIRefreshControl::create();
    auto other = UIRefreshControl::create();
    control->beginRefreshing();
    other->beginRefreshing();
    EXPECT_FALSE(CVXStable::cvx_isEndingRefresh(*control));

    // Inside the end of refreshing (seen from the hiding it does), only the ending control
    // has the flag.
    bool flagDuringEnd = false;
    bool otherFlagDuringEnd = true;
    static std::function<void(UIRefreshControl&, bool)> probe;
    static UIRefreshControl::SetHiddenImplementation installed = nullptr;
    probe = [&](UIRefreshControl& target, bool) {
        if (&target == control.get()) {
            flagDuringEnd = CVXStable::cvx_isEndingRefresh(*control);
            otherFlagDuringEnd = CVXStable::cvx_isEndingRefresh(*other);
        }
    };
    installed = UIRefreshControl::exchangeSetHiddenImplementation([](UIRefreshControl& target, bool hidden) {
        probe(target, hidden);
        installed(target, hidden);
    });
    control->endRefreshing();
    UIRefreshControl::exchangeSetHiddenImplementation(installed);
    probe = nullptr;

    EXPECT_TRUE(flagDuringEnd);
    EXPECT_FALSE(otherFlagDuringEnd);
    EXPECT_FALSE(CVXStable::cvx_isEndingRefresh(*control));
    EXPECT_TRUE(control->isHidden());
    // The other control still refreshes and still refuses.
    other->setHidden(true);
    EXPECT_FALSE(other->isHidden());
}

TEST_F(StableRefreshControl, TheFlagLetsAHidingThrough) {
    auto control = UIRefreshControl::create();
    control->beginRefreshing();
    CVXStable::cvx_setIsEndingRefresh(*control, true);
    control->setHidden(true);
    EXPECT_TRUE(control->isHidden());
    CVXStable::cvx_setIsEndingRefresh(*control, false);
    control->setHidden(false);
    EXPECT_TRUE(control->isHidden());

    // The displaced platform code is still reachable and ignores the guard...
    CVXStable::cvx_setHidden(*control, false);
    EXPECT_FALSE(control->isHidden());
    // ...but the platform's end of refreshing, run without the flag, has its own hiding
    // refused: the flag is what lets that hiding through.
    CVXStable::cvx_endRefreshing(*control);
    EXPECT_FALSE(control->isRefreshing());
    EXPECT_FALSE(control->isHidden());
}

TEST_F(StableRefreshControl, AFlagLeftSetDiesWithItsControl) {
    std::weak_ptr<UIRefreshControl> gone;
    {
        auto control = UIRefreshControl::create();
        CVXStable::cvx_setIsEndingRefresh(*control, true);
        gone = control;
    }
    EXPECT_TRUE(gone.expired());  // the table does not keep it alive
    // A new control, possibly at the same address, starts without the flag.
    auto fresh = UIRefreshControl::create();
    EXPECT_FALSE(CVXStable::cvx_isEndingRefresh(*fresh));
    fresh->beginRefreshing();
    fresh->setHidden(true);
    EXPECT_FALSE(fresh->isHidden());
}

TEST(StableRefreshControlInstallation, ASecondInstallationChangesNothing) {
    auto control = UIRefreshControl::create();
    control->beginRefreshing();
    CVXStable::cvx_installStableRefreshControl();
    CVXStable::cvx_installStableRefreshControl();
    // Installed twice, the replacement would call itself in place of the platform's code.
    control->setHidden(true);
    EXPECT_FALSE(control->isHidden());
    control->endRefreshing();
    EXPECT_TRUE(control->isHidden());
    EXPECT_FALSE(control->isRefreshing());
}

// Installed once per process: the check runs in a process of its own, started afresh
// rather than forked, in which no earlier case has installed it.
TEST(StableRefreshControlInstallation, TheLibrarysSharedInstanceInstallsIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto control = UIRefreshControl::create();  // made before: it is covered all the same
            control->beginRefreshing();
            control->setHidden(true);
            const bool hiddenBeforeInstallation = control->isHidden();
            control->setHidden(false);
            Corvex::sharedInstance();
            control->setHidden(true);
            std::exit(hiddenBeforeInstallation && !control->isHidden() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
