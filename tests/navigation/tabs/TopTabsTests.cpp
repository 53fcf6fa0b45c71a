/*
 * Mounts a two-tab top tabs controller and taps its segments, checking after a tap that the
 * content view holds just the chosen tab's view.
 */
#include <gtest/gtest.h>

#include "platform/uikit/UIGestureDriver.h"
#include "platform/uikit/UISegmentedControl.h"
#include "tests/navigation/tabs/TabsFixture.h"

namespace {

using TopTabs = TabsAppTest;

}  // namespace

TEST_F(TopTabs, TheFirstTabShowsUnderTheSegmentsAndChoosingASegmentSwapsTheTabs) {
    ASSERT_EQ(setRoot("topTabs('TT', [component('A'), component('B')])")["value"], "TT");
    auto topTabs = this->topTabs();
    ASSERT_TRUE(topTabs);
    auto control = topTabs->segmentedControl();
    EXPECT_EQ(control->numberOfSegments(), 2u);
    // The first tab shows by default, yet no segment is marked until the user picks one.
    EXPECT_EQ(control->selectedSegmentIndex(), UISegmentedControlNoSegment);
    EXPECT_EQ(control->frame(), CGRectMake(0, 0, topTabs->view()->bounds().size.width, 50));
    EXPECT_EQ(topTabs->contentView()->subviews(), std::vector<std::shared_ptr<UIView>>{screen("A")->view()});
    EXPECT_EQ(topTabs->getCurrentChild(), screen("A"));
    ASSERT_TRUE(screen("A")->reactView() && screen("A")->reactView()->isMounted());
    // Drops the start-up events, so the loop below sees only what the tap caused.
    script.takeEvents();

    // The user taps the second segment.
    UIGestureDriver finger(window());
    // With two equal segments, 0.75 of the width is the middle of the second; 25 is half the
    // height of 50.
    CGRect bounds = control->bounds();
    ASSERT_TRUE(finger.tap(control->convertPointToView(CGPointMake(bounds.size.width * 0.75, 25), window())));
    AppScriptDriver::fence();
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    EXPECT_EQ(topTabs->contentView()->subviews(), std::vector<std::shared_ptr<UIView>>{screen("B")->view()});
    EXPECT_FALSE(screen("A")->view()->superview());
    EXPECT_EQ(topTabs->getCurrentChild(), screen("B"));
    EXPECT_EQ(screen("B")->view()->frame(), topTabs->contentView()->bounds());
    auto events = script.takeEvents();
    // rfind with position 0 matches only at the start, so npos means the name lacks that prefix.
    for (const auto& event : events)
        EXPECT_EQ(event[0].get<std::string>().rfind("CVX.BottomTab", 0), std::string::npos) << event.dump();

    // Back to the first.
    ASSERT_TRUE(finger.tap(control->convertPointToView(CGPointMake(bounds.size.width * 0.25, 25), window())));
    EXPECT_EQ(topTabs->contentView()->subviews(), std::vector<std::shared_ptr<UIView>>{screen("A")->view()});
}
