/*
 * Tests how the tab bar, tab, side menu, split view and top tab options are read from script maps,
 * merged, copied and resolved against defaults. One key table drives two generic checks that cover
 * the plain keys, and the separate tests below pin down behaviour a table row cannot express:
 * fallbacks, one-shot values, tags and answers that depend on the platform version. Most tests
 * build an options object with create, apply mergeOptions, copy or withDefault, and then read the
 * fields back. The platform version is state shared by the whole process, so the tests that change
 * it run in a fixture that resets it afterwards.
 */
#include <gtest/gtest.h>

#include <set>

#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/options/OptionKeyTable.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/PlatformSettings.h"

namespace {

// Each row ties a dotted key path to the kind of value it takes and to the member that must
// receive it. Both table tests below use this list, so a new row is checked for parsing, merging,
// copying and refusal of wrong types at once. Keys with rules of their own, such as
// sideMenu.openGestureMode or splitView.displayMode, are left to separate tests further down.
std::vector<OptionKey> tabAndMenuKeys() {
    return {
        OPTION_KEY("bottomTab.text", Text, bottomTab->text),
        OPTION_KEY("bottomTab.badge", Text, bottomTab->badge),
        OPTION_KEY("bottomTab.fontFamily", Text, bottomTab->fontFamily),
        OPTION_KEY("bottomTab.fontWeight", Text, bottomTab->fontWeight),
        OPTION_KEY("bottomTab.testID", Text, bottomTab->testID),
        OPTION_KEY("bottomTab.accessibilityLabel", Text, bottomTab->accessibilityLabel),
        OPTION_KEY("bottomTab.badgeColor", Color, bottomTab->badgeColor),
        OPTION_KEY("bottomTab.icon", Image, bottomTab->icon),
        OPTION_KEY("bottomTab.selectedIcon", Image, bottomTab->selectedIcon),
        OPTION_KEY("bottomTab.iconColor", Color, bottomTab->iconColor),
        OPTION_KEY("bottomTab.selectedIconColor", Color, bottomTab->selectedIconColor),
        OPTION_KEY("bottomTab.selectedTextColor", Color, bottomTab->selectedTextColor),
        OPTION_KEY("bottomTab.iconInsets", Dictionary, bottomTab->iconInsets),
        OPTION_KEY("bottomTab.textColor", Color, bottomTab->textColor),
        OPTION_KEY("bottomTab.fontSize", Number, bottomTab->fontSize),
        OPTION_KEY("bottomTab.visible", Bool, bottomTab->visible),
        OPTION_KEY("bottomTab.selectTabOnPress", Bool, bottomTab->selectTabOnPress),
        OPTION_KEY("bottomTab.sfSymbol", Text, bottomTab->sfSymbol),
        OPTION_KEY("bottomTab.sfSelectedSymbol", Text, bottomTab->sfSelectedSymbol),
        OPTION_KEY("bottomTab.role", Text, bottomTab->role),
        OPTION_KEY("bottomTab.dotIndicator.color", Color, bottomTab->dotIndicator->color),
        OPTION_KEY("bottomTab.dotIndicator.size", Number, bottomTab->dotIndicator->size),
        OPTION_KEY("bottomTab.dotIndicator.visible", Bool, bottomTab->dotIndicator->visible),

        OPTION_KEY("bottomTabs.visible", Bool, bottomTabs->visible),
        OPTION_KEY("bottomTabs.currentTabIndex", IntNumber, bottomTabs->currentTabIndex),
        OPTION_KEY("bottomTabs.drawBehind", Bool, bottomTabs->drawBehind),
        OPTION_KEY("bottomTabs.animate", Bool, bottomTabs->animate),
        OPTION_KEY("bottomTabs.tabColor", Color, bottomTabs->tabColor),
        OPTION_KEY("bottomTabs.selectedTabColor", Color, bottomTabs->selectedTabColor),
        OPTION_KEY("bottomTabs.translucent", Bool, bottomTabs->translucent),
        OPTION_KEY("bottomTabs.hideShadow", Bool, bottomTabs->hideShadow),
        OPTION_KEY("bottomTabs.backgroundColor", Color, bottomTabs->backgroundColor),
        OPTION_KEY("bottomTabs.fontSize", Number, bottomTabs->fontSize),
        OPTION_KEY("bottomTabs.testID", Text, bottomTabs->testID),
        OPTION_KEY("bottomTabs.currentTabId", Text, bottomTabs->currentTabId),
        OPTION_KEY("bottomTabs.barStyle", EnumerationText, bottomTabs->barStyle),
        OPTION_KEY("bottomTabs.fontFamily", Text, bottomTabs->fontFamily),
        OPTION_KEY("bottomTabs.titleDisplayMode", Text, bottomTabs->titleDisplayMode),
        OPTION_KEY("bottomTabs.tabsAttachMode", Enum, bottomTabs->tabsAttachMode),
        OPTION_KEY("bottomTabs.borderColor", Color, bottomTabs->borderColor),
        OPTION_KEY("bottomTabs.borderWidth", Number, bottomTabs->borderWidth),
        OPTION_KEY("bottomTabs.shadow.color", Color, bottomTabs->shadow->color),
        OPTION_KEY("bottomTabs.shadow.radius", Number, bottomTabs->shadow->radius),
        OPTION_KEY("bottomTabs.shadow.opacity", Number, bottomTabs->shadow->opacity),

        OPTION_KEY("sideMenu.animationType", Text, sideMenu->animationType),
        OPTION_KEY("sideMenu.left.visible", Bool, sideMenu->left->visible),
        OPTION_KEY("sideMenu.left.enabled", Bool, sideMenu->left->enabled),
        OPTION_KEY("sideMenu.left.width", Double, sideMenu->left->width),
        OPTION_KEY("sideMenu.left.shouldStretchDrawer", Bool, sideMenu->left->shouldStretchDrawer),
        OPTION_KEY("sideMenu.left.animationVelocity", Double, sideMenu->left->animationVelocity),
        OPTION_KEY("sideMenu.left.openMode", Text, sideMenu->left->openMode),
        OPTION_KEY("sideMenu.right.visible", Bool, sideMenu->right->visible),
        OPTION_KEY("sideMenu.right.width", Double, sideMenu->right->width),
        OPTION_KEY("sideMenu.right.openMode", Text, sideMenu->right->openMode),

        OPTION_KEY("splitView.minWidth", Number, splitView->minWidth),
        OPTION_KEY("splitView.maxWidth", Number, splitView->maxWidth),
    };
}

}  // namespace

TEST(TabAndMenuOptionsTest, EveryKeyParsesMergesAndCopies) {
    expectEveryKeyParsesMergesAndCopies(tabAndMenuKeys());
}

// Runs the same rows as the test above with values of the wrong kind, so the kind named in a row
// matters here as much as the member path does.
TEST(TabAndMenuOptionsTest, WrongJsonTypesAreLoggedAndAbsent) {
    expectWrongTypesLoggedAndAbsent(tabAndMenuKeys());
}

namespace {

// PlatformSettings is reached through static calls, so a version set by one test would still be in
// force for the next one. TearDown also runs when an assertion has failed, which keeps a failing
// test from changing the results of later ones.
class PlatformVersionTest : public testing::Test {
protected:
    void TearDown() override { PlatformSettings::reset(); }
    // The minor version is set to 0 as well, so that the cases differ in the major version alone.
    static void runOn(int major) {
        PlatformSettings::update([major](auto& settings) {
            settings.systemVersionMajor = major;
            settings.systemVersionMinor = 0;
        });
    }
};

// Parses a new object on each call and asks it straight away, so the answer reflects the version
// that runOn set last.
bool drawsBehind(const ScriptValue& map) {
    return CVXBottomTabsOptions::create(map)->shouldDrawBehind();
}

}  // namespace

// The expected columns follow an order of precedence. A translucent or hidden bar gives true
// whatever else is set; otherwise an explicit drawBehind decides; with neither, the version does.
// For example, drawBehind false with translucent true is true on both sides, drawBehind false
// alone is false on both sides, and an empty map changes from false to true at 26.
TEST_F(PlatformVersionTest, BottomTabsShouldDrawBehindOnEitherSideOfVersion26) {
    struct Case {
        const char* name;
        ScriptValue map;
        bool before26;
        bool from26;
    };
    const Case cases[] = {
        {"no keys: the bar floats from 26 on", ScriptValue::object(), false, true},
        {"drawBehind true", {{"drawBehind", true}}, true, true},
        {"drawBehind false overrides the floating bar", {{"drawBehind", false}}, false, false},
        {"drawBehind false, translucent", {{"drawBehind", false}, {"translucent", true}}, true, true},
        {"drawBehind false, hidden", {{"drawBehind", false}, {"visible", false}}, true, true},
        {"translucent", {{"translucent", true}}, true, true},
        {"hidden", {{"visible", false}}, true, true},
        {"visible, opaque", {{"visible", true}, {"translucent", false}}, false, true},
        {"drawBehind null reads as absent", {{"drawBehind", nullptr}}, false, true},
    };
    // 25 and 26 sit on either side of the switch and show that 26 itself already belongs to the
    // new behaviour; 27 shows that the rule is "from 26 on" and not "exactly 26".
    for (int major : {25, 26, 27}) {
        runOn(major);
        for (const auto& c : cases)
            EXPECT_EQ(drawsBehind(c.map), major >= 26 ? c.from26 : c.before26) << c.name << " on " << major;
    }
}

// A single options object is asked twice with a version change in between. Storing the answer at
// parse time, or caching the first one, would make the second expectation fail.
TEST_F(PlatformVersionTest, VersionIsReadWhenAskedNotWhenParsed) {
    runOn(18);
    auto tabs = CVXBottomTabsOptions::create(ScriptValue::object());
    EXPECT_FALSE(tabs->shouldDrawBehind());
    runOn(26);
    EXPECT_TRUE(tabs->shouldDrawBehind());
}

// A tag identifies one options object, not its content: two parses of the same map get different
// tags, and so does a copy. A merge changes the content of an existing object, so the receiver
// keeps the tag it had.
TEST(BottomTabOptionsTest, TagIsDrawnAtEachConstructionAndCopyAndKeptByMerge) {
    const ScriptValue map = {{"text", "Home"}};
    auto first = CVXBottomTabOptions::create(map);
    auto second = CVXBottomTabOptions::create(map);
    EXPECT_NE(first->tag, second->tag);

    // Saved before the merge, because afterwards the old tag could no longer be read from the
    // object.
    const auto firstTag = first->tag;
    first->mergeOptions(second);
    EXPECT_EQ(first->tag, firstTag);

    auto tree = CVXNavigationOptions::create({{"bottomTab", map}});
    // The set is seeded with the tree's own tag. Twenty rounds add one tag from a copy and one
    // from a resolved tree, so at most 41 distinct tags can result. Requiring at least 40 leaves
    // room for a single chance repeat.
    std::set<std::uint64_t> tags{tree->bottomTab->tag};
    for (int i = 0; i < 20; ++i) {
        auto copy = tree->copy();
        EXPECT_EQ(copy->bottomTab->text, tree->bottomTab->text);
        tags.insert(copy->bottomTab->tag);
        tags.insert(tree->withDefault(CVXNavigationOptions::emptyOptions())->bottomTab->tag);
    }
    EXPECT_GE(tags.size(), 40u) << "every copy and resolved tree carries a tag of its own";
    // Tags must fit in 32 bits. The set holds them as 64-bit numbers, so a larger tag would show
    // up here instead of being cut down on insertion.
    for (auto tag : tags) EXPECT_LE(tag, 0xFFFFFFFFull);
}

// What counts is that a key was given, not what it says: visible false and a null badge both make
// the tab non-empty. The accessibility label and the dot indicator are left out of the answer, so
// a map holding just one of them reads as having no value.
TEST(BottomTabOptionsTest, HasValueIgnoresAccessibilityLabelAndDot) {
    struct Case {
        const char* name;
        ScriptValue map;
        bool expected;
    };
    const Case cases[] = {
        {"nothing", ScriptValue::object(), false},
        {"accessibilityLabel only", {{"accessibilityLabel", "Home tab"}}, false},
        {"dotIndicator only", {{"dotIndicator", {{"visible", true}}}}, false},
        {"text", {{"text", "Home"}}, true},
        {"badge", {{"badge", "3"}}, true},
        {"badge null (clears the badge)", {{"badge", nullptr}}, true},
        {"icon insets", {{"iconInsets", {{"top", 2}}}}, true},
        {"visible false", {{"visible", false}}, true},
        {"role", {{"role", "search"}}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CVXBottomTabOptions::create(c.map)->hasValue(), c.expected) << c.name;
}

// Colour and size alone do not make a dot indicator count as set; visible does, even when it is
// false.
TEST(BottomTabOptionsTest, DotIndicatorHasValueOnlyFromVisible) {
    EXPECT_FALSE(DotIndicatorOptions::create({{"color", 0xFFFF0000u}, {"size", 6}})->hasValue());
    EXPECT_TRUE(DotIndicatorOptions::create({{"visible", false}})->hasValue());
    // The parser is given the map of the whole tab and finds the dotIndicator entry itself, which
    // is why the map here also holds a text key.
    auto dot =
        DotIndicatorParser::parse({{"text", "Home"}, {"dotIndicator", {{"visible", true}, {"size", 4}}}});
    EXPECT_TRUE(dot->visible->get());
    EXPECT_EQ(dot->size->get(), 4);
}

// Creating a shadow fills its fields with value objects even when the input is null. A true answer
// from hasValue therefore does not show that a shadow was sent; ask the single fields for that.
TEST(BottomTabsOptionsTest, ShadowHasValueWheneverItsFieldsExist) {
    EXPECT_TRUE(CVXShadowOptions::create(nullptr)->hasValue());
    EXPECT_TRUE(CVXBottomTabsOptions::create(ScriptValue::object())->shadow->hasValue());
    // Constructed directly, without create, so the fields have not been filled in.
    auto bare = std::make_shared<CVXShadowOptions>();
    EXPECT_FALSE(bare->hasValue()) << "only an object without value objects answers no";
}

// An unknown string still counts as given and falls back to 0, the same result as "together". A
// number or a null leaves the option absent, so withDefault answers with its argument. That
// argument is 9 because it lies outside the modes 0 to 2 and cannot be mistaken for a parsed one.
TEST(BottomTabsOptionsTest, AttachMode) {
    NSLogCapture log;
    struct Case {
        ScriptValue entry;
        long expected;
    };
    const Case cases[] = {
        {"together", 0}, {"afterInitialTab", 1}, {"onSwitchToTab", 2}, {"sometimes", 0}, {1, 9},
        {nullptr, 9}};
    for (const auto& c : cases) {
        auto mode = CVXBottomTabsOptions::create({{"tabsAttachMode", c.entry}})->tabsAttachMode;
        EXPECT_EQ(mode->withDefault(9L), c.expected) << c.entry.dump();
    }
    EXPECT_EQ(CVXBottomTabsOptions::create(ScriptValue::object())->tabsAttachMode->withDefault(9L), 9);
}

// The index and the id are requests to switch tabs that must be acted on once. Consuming them in a
// resolved tree has to reach the stored tree they came from; otherwise the next copy of the stored
// tree would ask for the same switch again.
TEST(BottomTabsOptionsTest, CurrentTabIndexIsOneShotThroughAResolvedTree) {
    auto stored =
        CVXNavigationOptions::create({{"bottomTabs", {{"currentTabIndex", 1}, {"currentTabId", "t"}}}});
    // Copies first and then resolves, so the consumed mark has to travel back through both steps.
    auto resolved = stored->copy()->withDefault(CVXNavigationOptions::emptyOptions());
    resolved->bottomTabs->currentTabIndex->consume();
    resolved->bottomTabs->currentTabId->consume();

    EXPECT_FALSE(stored->bottomTabs->currentTabIndex->hasValue());
    EXPECT_FALSE(stored->copy()->bottomTabs->currentTabIndex->hasValue());
    EXPECT_FALSE(stored->copy()->bottomTabs->currentTabId->hasValue());

    // Being consumed is not permanent: merging an index of 2 gives later copies a value to act on
    // again.
    stored->mergeOptions(CVXNavigationOptions::create({{"bottomTabs", {{"currentTabIndex", 2}}}}));
    EXPECT_EQ(stored->copy()->bottomTabs->currentTabIndex->get(), 2u) << "a new value sets it again";
}

// The update holds only opacity, so radius stays 3 while opacity goes from 0.5 to 0.2. Replacing
// the shadow as a whole would lose the radius.
TEST(BottomTabsOptionsTest, MergeTakesShadowFieldByField) {
    auto tabs = CVXBottomTabsOptions::create({{"shadow", {{"radius", 3}, {"opacity", 0.5}}}});
    tabs->mergeOptions(CVXBottomTabsOptions::create({{"shadow", {{"opacity", 0.2}}}}));
    EXPECT_EQ(tabs->shadow->radius->get(), 3);
    EXPECT_EQ(tabs->shadow->opacity->get(), 0.2);
}

// Keys under topTabs and topTab are not read from the script map: the colour stays a null pointer
// and the strings stay empty optionals, although the map names them.
TEST(TopTabsOptionsTest, ParseNothing) {
    auto tree = CVXNavigationOptions::create({{"topTabs", {{"backgroundColor", 0xFF00FF00u}}},
                                              {"topTab", {{"title", "T"}, {"titleFontFamily", "Serif"}}}});
    EXPECT_EQ(tree->topTabs->backgroundColor, nullptr);
    EXPECT_FALSE(tree->topTab->title.has_value());
    EXPECT_FALSE(tree->topTab->titleFontFamily.has_value());
}

// Since parsing does not fill this colour, the test assigns it directly. The comparisons are
// between pointers, so copy and merge must pass on the same colour object and not an equal one.
TEST(TopTabsOptionsTest, MergeAndCopyCarryAColourSetInCode) {
    auto tree = CVXNavigationOptions::emptyOptions();
    auto colour = Color::withColor(UIColor::colorWithRed(0, 1, 0, 1));
    tree->topTabs->backgroundColor = colour;
    EXPECT_EQ(tree->copy()->topTabs->backgroundColor, colour);

    auto receiver = CVXNavigationOptions::emptyOptions();
    receiver->mergeOptions(tree);
    EXPECT_EQ(receiver->topTabs->backgroundColor, colour);
    // An update without a colour must not erase the one already held.
    receiver->mergeOptions(CVXNavigationOptions::emptyOptions());
    EXPECT_EQ(receiver->topTabs->backgroundColor, colour);
}

// "edges" gives the same mask as "entireScreen". The mask 30 is 2 + 4 + 8 + 16, so it includes the
// 8 that "bezel" gives alone. A missing key leaves the option absent, and the caller's default
// then applies.
TEST(SideMenuOptionsTest, OpenGestureMode) {
    struct Case {
        ScriptValue entry;
        bool present;
        double mask;
    };
    const Case cases[] = {{"bezel", true, 8}, {"entireScreen", true, 30}, {"edges", true, 30}};
    for (const auto& c : cases) {
        auto mode = CVXSideMenuOptions::create({{"openGestureMode", c.entry}})->openGestureMode;
        EXPECT_EQ(mode->hasValue(), c.present);
        EXPECT_EQ(mode->get(), c.mask) << c.entry.dump();
    }
    auto missing = CVXSideMenuOptions::create(ScriptValue::object())->openGestureMode;
    EXPECT_FALSE(missing->hasValue());
    EXPECT_EQ(missing->withDefault(30.0), 30);
}

// The match is exact and case-sensitive. No string, an empty string and "AboveContent" with a
// capital A all end up as push content, just like the name "pushContent" itself.
TEST(SideMenuOptionsTest, DrawerOpenModeFromString) {
    EXPECT_EQ(KXDrawerOpenModeFromString("aboveContent"), KXDrawerOpenModeAboveContent);
    for (const auto& other :
         {std::optional<std::string>{}, std::optional<std::string>{""},
          std::optional<std::string>{"AboveContent"}, std::optional<std::string>{"pushContent"}})
        EXPECT_EQ(KXDrawerOpenModeFromString(other), KXDrawerOpenModePushContent);
}

TEST(SideMenuOptionsTest, SideVisibleIsOneShotAndSidesMergeFieldByField) {
    auto stored =
        CVXNavigationOptions::create({{"sideMenu", {{"left", {{"visible", true}, {"width", 260}}}}}});
    stored->mergeOptions(CVXNavigationOptions::create({{"sideMenu", {{"left", {{"enabled", false}}}}}}));
    EXPECT_EQ(stored->sideMenu->left->width->get(), 260);
    EXPECT_TRUE(stored->sideMenu->left->enabled->isFalse());

    // The copy is a temporary that is gone after this line, yet the consumed mark must remain with
    // the stored tree. The width next to it is not consumed and still reads 260.
    stored->copy()->sideMenu->left->visible->consume();
    EXPECT_FALSE(stored->copy()->sideMenu->left->visible->hasValue());
    EXPECT_EQ(stored->copy()->sideMenu->left->width->get(), 260);
}

TEST(SplitViewOptionsTest, StringsAreKeptAsSentAndReplacedWhenGiven) {
    auto split = CVXSplitViewOptions::create(
        {{"displayMode", "oneBesideSecondary"}, {"primaryEdge", "leading"}, {"minWidth", 200}});
    split->mergeOptions(
        CVXSplitViewOptions::create({{"primaryBackgroundStyle", "sidebar"}, {"maxWidth", 400}}));
    // Stops the test here if the pointer is null, because the next line dereferences it.
    ASSERT_NE(split->displayMode, nullptr);
    EXPECT_EQ(*split->displayMode, "oneBesideSecondary") << "a merge without the key keeps it";
    EXPECT_EQ(*split->primaryEdge, "leading");
    EXPECT_EQ(*split->primaryBackgroundStyle, "sidebar");
    EXPECT_EQ(split->minWidth->get(), 200);
    EXPECT_EQ(split->maxWidth->get(), 400);

    split->mergeOptions(CVXSplitViewOptions::create({{"displayMode", "secondaryOnly"}}));
    EXPECT_EQ(*split->displayMode, "secondaryOnly");
}

// The names are kept as sent whatever their kind, unlogged, and replace stored names: the
// split view's setters decide what a number, a boolean or a map means.
TEST(SplitViewOptionsTest, AnyKindIsKeptAsSent) {
    NSLogCapture log;
    auto split = CVXSplitViewOptions::create(
        {{"displayMode", true}, {"primaryEdge", {{"side", "left"}}}, {"primaryBackgroundStyle", 3}});
    // The three names are held by pointer, so they are checked together before being dereferenced
    // below.
    ASSERT_TRUE(split->displayMode && split->primaryEdge && split->primaryBackgroundStyle);
    EXPECT_EQ(*split->displayMode, true);
    EXPECT_EQ(*split->primaryEdge, ScriptValue({{"side", "left"}}));
    EXPECT_EQ(*split->primaryBackgroundStyle, 3);
    // "should be" is the wording that the logged type errors share, as the width test below also
    // relies on. Its absence shows that none of the three kinds was complained about.
    EXPECT_FALSE(log.contains("should be"));

    // The stored names are strings and the incoming ones a boolean and a map, so the merge has to
    // replace a value with one of another kind.
    auto stored = CVXSplitViewOptions::create({{"displayMode", "automatic"}, {"primaryEdge", "trailing"}});
    stored->mergeOptions(split);
    EXPECT_EQ(*stored->displayMode, true);
    EXPECT_EQ(*stored->primaryEdge, ScriptValue({{"side", "left"}}));
}

// A drawer's width and speed are amounts: a boolean is refused like a string, not read as 1.
TEST(SideMenuOptionsTest, WidthAndVelocityRefuseBooleans) {
    NSLogCapture log;
    auto options = CVXNavigationOptions::create(
        {{"sideMenu",
          {{"left", {{"width", true}, {"animationVelocity", false}}}, {"right", {{"width", 250}}}}}});
    EXPECT_FALSE(options->sideMenu->left->width->hasValue());
    EXPECT_FALSE(options->sideMenu->left->animationVelocity->hasValue());
    // The right side of the same map is valid and must still be read, so a refused entry does not
    // spoil its neighbours.
    EXPECT_EQ(options->sideMenu->right->width->get(), 250);
    EXPECT_TRUE(log.contains("width should be"));
    EXPECT_TRUE(log.contains("animationVelocity should be"));
}
