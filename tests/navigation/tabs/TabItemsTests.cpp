/*
 * Checks how the options of tabs and of their bar end up on the native items, views and appearance
 * objects. Each test sets a root, often merges more options, and reads the result back from the
 * standard and the scroll edge appearance, which are separate objects and both have to be filled.
 * A merge can rebuild an item, so items are fetched anew with item(), while a dot's view is held
 * on to in order to prove that it is still the same one. Where the result depends on the system
 * version, the version is set before the root.
 */
#include <gtest/gtest.h>

#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/topbar/CVXBarDesign.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/uikit/UIBarAppearance.h"
#include "platform/uikit/UIFont.h"
#include "tests/navigation/tabs/TabsFixture.h"

namespace {

using TabItems = TabsAppTest;

// A missing colour counts as different, so the expectation fails instead of crashing on null.
bool sameColor(const std::shared_ptr<UIColor>& color, const std::shared_ptr<UIColor>& expected) {
    return color && color->isEqual(expected);
}

}  // namespace

// Dots are subviews of the tab's icon, and the item's tag holds the tag of its dot, or -1 without
// one. The test follows both through a chain of merges.
TEST_F(TabItems, BadgesAndDotsFollowTheMergesAndARebuiltItemKeepsItsDot) {
    ASSERT_EQ(setRoot("bottomTabs('T', [tab('A', {text: 'A', badge: '3', badgeColor: 'blue'}), "
                      "tab('B', {text: 'B', dotIndicator: {visible: true}})])")["state"],
              "resolved");
    // The icons get their views and sizes during layout, and the dot's place is worked out from
    // the icon's size.
    layout();
    EXPECT_EQ(item(0)->badgeValue(), std::optional<std::string>("3"));
    EXPECT_TRUE(
        sameColor(item(0)->standardAppearance()->stackedLayoutAppearance()->normal()->badgeBackgroundColor(),
                  UIColor::blueColor()));
    EXPECT_FALSE(item(1)->badgeValue()) << "no badge option clears the badge";

    auto dots = dotsOnTab(1);
    ASSERT_EQ(dots.size(), 1u);
    auto dot = dots[0];
    auto icon = UITabBarControllerCVXUtils::getTabIcon(*bottomTabs(), 1);
    // Centres the 6 point dot on the icon's top right corner. On an icon 24 wide it starts at x =
    // 21 and ends at 27, and it runs from y = -3 to 3.
    EXPECT_EQ(dot->frame(), CGRectMake(icon->bounds().size.width - 3, -3, 6, 6));
    // Half of the dot's width, which makes the square view a circle.
    EXPECT_EQ(dot->layer()->cornerRadius(), 3);
    EXPECT_TRUE(sameColor(dot->backgroundColor(), UIColor::redColor()));
    EXPECT_EQ(item(1)->tag(), dot->tag());

    // A merge that rebuilds the item: the dot stays the one dot, linked to the item.
    ASSERT_EQ(merge("B", "{bottomTab: {text: 'Bee'}}")["state"], "resolved");
    layout();
    EXPECT_EQ(item(1)->title(), "Bee");
    // Compares pointers, so a new dot that merely looks the same would fail.
    EXPECT_EQ(dotsOnTab(1), std::vector<std::shared_ptr<UIView>>{dot});
    EXPECT_EQ(item(1)->tag(), dot->tag());

    struct Step {
        const char* target;
        const char* options;
        size_t dots;
        const char* color;  // of the dot, when there is one
        CGFloat size;
    };
    // Each step merges onto the ones before. Size alone does not redraw a dot: it stays at 6 until
    // the colour changes to blue, and the new dot then takes the merged size 10. After hiding,
    // `visible: true` alone brings back a blue dot of 10.
    const Step steps[] = {
        {"B", "{bottomTab: {dotIndicator: {size: 20}}}", 1, "red", 6},                 // no visible: nothing
        {"B", "{bottomTab: {dotIndicator: {visible: true, size: 10}}}", 1, "red", 6},  // same colour: kept
        {"B", "{bottomTab: {dotIndicator: {visible: true, color: 'blue', size: 10}}}", 1, "blue", 10},
        {"B", "{bottomTab: {dotIndicator: {visible: false}}}", 0, "", 0},
        // The colour and size merged before stay.
        {"B", "{bottomTab: {dotIndicator: {visible: true}}}", 1, "blue", 10},
        {"B", "{bottomTab: {badge: '5'}}", 0, "", 0},  // a text badge takes the dot's place
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.options);
        ASSERT_EQ(merge(step.target, step.options)["state"], "resolved");
        auto now = dotsOnTab(1);
        ASSERT_EQ(now.size(), step.dots);
        if (step.dots) {
            EXPECT_TRUE(sameColor(now[0]->backgroundColor(), std::string(step.color) == "red"
                                                                 ? UIColor::redColor()
                                                                 : UIColor::blueColor()));
            EXPECT_EQ(now[0]->frame().size.width, step.size);
            EXPECT_EQ(item(1)->tag(), now[0]->tag());
        } else {
            // Without a dot the link must be gone as well, or the item would still point to a
            // removed view.
            EXPECT_EQ(item(1)->tag(), -1);
        }
    }
    EXPECT_EQ(item(1)->badgeValue(), std::optional<std::string>("5"));

    // An empty badge text removes the badge, while the colour from the same merge is still
    // applied. It is read from the scroll edge appearance here, as the standard one was checked
    // above.
    ASSERT_EQ(merge("A", "{bottomTab: {badge: '', badgeColor: '#00ff00'}}")["state"], "resolved");
    EXPECT_FALSE(item(0)->badgeValue());
    EXPECT_TRUE(sameColor(
        item(0)->scrollEdgeAppearance()->stackedLayoutAppearance()->normal()->badgeBackgroundColor(),
        UIColor::colorWithRed(0, 1, 0, 1)));
}

// An item has a standard and a scroll edge appearance, each with a stacked, an inline and a
// compact inline layout. The text options must reach all six, since the system picks the one to
// draw from.
TEST_F(TabItems, TitleAttributesGoIntoAllThreeLayoutsOfBothAppearancesOnBothSidesOfVersion26) {
    for (int major : {18, 26}) {
        SCOPED_TRACE(major);
        PlatformSettings::update([&](PlatformSettings& s) { s.systemVersionMajor = major; });
        ASSERT_EQ(setRoot("bottomTabs('T', [tab('A', {text: 'A', selectedTextColor: 'red', fontSize: 12}), "
                          "tab('B')], {bottomTabs: {borderColor: 'red'}})")["state"],
                  "resolved");
        auto first = item(0);
        ASSERT_TRUE(first->standardAppearance() && first->scrollEdgeAppearance());
        // Two separate objects, so filling one does not fill the other.
        EXPECT_NE(first->standardAppearance(), first->scrollEdgeAppearance());
        for (const auto& appearance : {first->standardAppearance(), first->scrollEdgeAppearance()}) {
            for (const auto& layout :
                 {appearance->stackedLayoutAppearance(), appearance->inlineLayoutAppearance(),
                  appearance->compactInlineLayoutAppearance()}) {
                const auto& selected = layout->selected()->titleTextAttributes();
                const auto& normal = layout->normal()->titleTextAttributes();
                EXPECT_TRUE(sameColor(selected.foregroundColor(), UIColor::redColor()));
                // Only the selected colour was given, so the normal state falls back to black,
                // while the font size applies to both states.
                EXPECT_TRUE(sameColor(normal.foregroundColor(), UIColor::blackColor()));
                ASSERT_TRUE(selected.font() && normal.font());
                EXPECT_EQ(selected.font()->pointSize(), 12);
                EXPECT_EQ(normal.font()->pointSize(), 12);
            }
            // The border: a red line as every item's shadow image.
            ASSERT_TRUE(appearance->shadowImage());
            EXPECT_FLOAT_EQ(appearance->shadowImage()->size().width, 1);
        }
        EXPECT_TRUE(first->titleTextAttributesForState(UIControlStateSelected).empty())
            << "the item's own attributes stay as they were";
        // Without text options: black at 10 points.
        auto plain = item(1)->standardAppearance()->inlineLayoutAppearance()->normal()->titleTextAttributes();
        EXPECT_TRUE(sameColor(plain.foregroundColor(), UIColor::blackColor()));
        EXPECT_EQ(plain.font()->pointSize(), 10);
        EXPECT_FALSE(bottomTabs()->tabBar()->shadowImage()) << "the bar's own line is left alone";
    }
}

TEST_F(TabItems, TheTabBarBackgroundFollowsTheRulesOfEachSideOfVersion26) {
    struct Case {
        int major;
        const char* bottomTabs;
        UIBarBackgroundConfiguration configuration;
        // An empty string leaves the colour unchecked and compares only the configuration.
        const char* background;  // the standard appearance's background colour: "system", "red", "clear", ""
        bool translucent;
    };
    // The same options can differ by version. Translucent with red gives a translucent bar with
    // the default configuration on 18, where the colour is not checked. On 26 the bar is not
    // translucent, and red is set on a transparent configuration.
    const Case cases[] = {
        {18, "{}", UIBarBackgroundConfiguration::Opaque, "system", false},
        {26, "{}", UIBarBackgroundConfiguration::Default, "", false},
        {18, "{translucent: true, backgroundColor: 'red'}", UIBarBackgroundConfiguration::Default, "", true},
        {26, "{translucent: true, backgroundColor: 'red'}", UIBarBackgroundConfiguration::Transparent, "red",
         false},
        {18, "{backgroundColor: 'red'}", UIBarBackgroundConfiguration::Opaque, "red", false},
        {18, "{backgroundColor: '#ff000000'}", UIBarBackgroundConfiguration::Transparent, "clear", false},
        {26, "{backgroundColor: '#ff000000'}", UIBarBackgroundConfiguration::Transparent, "clear", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + " " + c.bottomTabs);
        PlatformSettings::update([&](PlatformSettings& s) { s.systemVersionMajor = c.major; });
        ASSERT_EQ(
            setRoot(std::string("bottomTabs('T', [tab('A')], {bottomTabs: ") + c.bottomTabs + "})")["state"],
            "resolved");
        auto bar = bottomTabs()->tabBar();
        auto standard = bar->standardAppearance();
        EXPECT_EQ(standard->backgroundConfiguration(), c.configuration);
        const std::string background = c.background;
        if (background == "system")
            EXPECT_TRUE(sameColor(standard->backgroundColor(), UIColor::systemBackgroundColor()));
        else if (background == "red")
            EXPECT_TRUE(sameColor(standard->backgroundColor(), UIColor::redColor()));
        else if (background == "clear")
            EXPECT_TRUE(sameColor(standard->backgroundColor(), UIColor::clearColor()));
        EXPECT_EQ(bar->isTranslucent(), c.translucent);
        // The scroll edge appearance must be an object of its own, yet have the same
        // configuration.
        EXPECT_NE(bar->scrollEdgeAppearance(), standard);
        EXPECT_EQ(bar->scrollEdgeAppearance()->backgroundConfiguration(), c.configuration);
    }

    // Merges: shadow values onto the layer, clipping for the hidden shadow line, a test id.
    ASSERT_EQ(
        merge("A",
              "{bottomTabs: {hideShadow: true, testID: 'tabs', shadow: {radius: 4, opacity: 0.5}}}")["state"],
        "resolved");
    // This is still the root of the last case, on version 26. The merge was aimed at tab 'A', and
    // its bottomTabs options still reach the bar.
    auto bar = bottomTabs()->tabBar();
    EXPECT_TRUE(bar->clipsToBounds());
    EXPECT_EQ(bar->accessibilityIdentifier(), "tabs");
    EXPECT_EQ(bar->layer()->shadowRadius(), 4);
    EXPECT_FLOAT_EQ(bar->layer()->shadowOpacity(), 0.5f);
}

TEST_F(TabItems, RolesMakeSystemItemsOnceForSearchAndIconsInsetsAndTestIdsReachTheTabs) {
    // The role warnings are logged while the tabs are built, so the capture has to exist before
    // the root is set.
    NSLogCapture log;
    ASSERT_EQ(
        setRoot("bottomTabs('T', [tab('A', {role: 'favorites', text: 'ignored', iconInsets: {top: 5}}), "
                "tab('B', {role: 'search'}), tab('C', {role: 'search', text: 'C'}), "
                "tab('D', {role: 'settings', text: 'D', testID: 'tab-d', iconInsets: {top: null, left: 3}, "
                "sfSymbol: 'star', icon: {system: 'house'}})])")["state"],
        "resolved");
    // A tab with a known role becomes a system item, which keeps its own title: the given text is
    // dropped, and so is the top inset of 5.
    EXPECT_EQ(item(0)->systemItem(), UITabBarSystemItem::Favorites);
    EXPECT_NE(item(0)->title(), "ignored");
    EXPECT_EQ(item(0)->imageInsets(), UIEdgeInsetsZero);
    EXPECT_EQ(item(1)->systemItem(), UITabBarSystemItem::Search);
    // Only the first 'search' tab gets the system item; the second becomes a normal tab and so
    // keeps its text 'C'.
    EXPECT_FALSE(item(2)->systemItem());
    EXPECT_EQ(item(2)->title(), "C");
    EXPECT_TRUE(log.contains("[CVX] Only one tab per bottomTabs layout may use role:'search'."));
    EXPECT_FALSE(item(3)->systemItem());
    EXPECT_TRUE(log.contains("[CVX] Unknown bottomTab role 'settings' — falling back to normal tab."));
    // An inset that is null or left out counts as 0, so `{top: null, left: 3}` gives 0, 3, 0, 0 in
    // the order top, left, bottom, right.
    EXPECT_EQ(item(3)->imageInsets(), (UIEdgeInsets{0, 3, 0, 0}));
    ASSERT_TRUE(item(3)->image());
    EXPECT_EQ(item(3)->image()->renderingMode(), UIImageRenderingMode::AlwaysOriginal);

    // The test id goes onto the tab's view once the bar has made it, and comes off again.
    layout();
    ASSERT_TRUE(item(3)->view());
    EXPECT_EQ(item(3)->view()->accessibilityIdentifier(), "tab-d");
    ASSERT_EQ(merge("D", "{bottomTab: {testID: null}}")["state"], "resolved");
    EXPECT_EQ(item(3)->view()->accessibilityIdentifier(), "");
}

TEST_F(TabItems, AlwaysHideTitlesCentresTheIconsOfEveryTab) {
    ASSERT_EQ(
        setRoot(
            "bottomTabs('T', [tab('A'), tab('B')], {bottomTabs: {titleDisplayMode: 'alwaysHide'}})")["state"],
        "resolved");
    layout();
    // The tab was given the text 'A', but the mode empties the title.
    EXPECT_EQ(item(0)->title(), "");
    auto button = std::dynamic_pointer_cast<UITabBarButtonView>(item(0)->view());
    ASSERT_TRUE(button);
    // With no title below it, the icon's middle lies at half the height of the button. This needs
    // the layout() above, which gives the button its frame.
    EXPECT_EQ(button->imageView()->center().y, button->frame().size.height / 2);
}
