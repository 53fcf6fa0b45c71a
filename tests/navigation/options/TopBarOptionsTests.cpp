/*
 * Checks how the options of the top bar and of the scroll edge effect are read from script maps,
 * merged and copied. A table pairs dotted JSON paths with the fields they should land in, and two
 * shared checks run over that whole table. The other tests build small option objects from literal
 * maps and cover what a table row can't express: answers derived from several fields, button
 * lists, nested objects and malformed entries. Each test creates its own objects, so the tests
 * share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/options/OptionKeyTable.h"
#include "platform/foundation/NSLog.h"

namespace {

// Each row gives a JSON path, the kind of value expected there and the member that should receive
// it. Both paths and members start at the root of the options, not at the top bar, which is why
// the last rows can reach scrollEdgeEffect. The path and the member are written separately, so a
// row also pins the spelling of its key: renaming a field in C++ must leave the string alone,
// because scripts use it. A field without a row is not covered by the two table tests.
std::vector<OptionKey> topBarKeys() {
    return {
        OPTION_KEY("topBar.visible", Bool, topBar->visible),
        OPTION_KEY("topBar.hideOnScroll", Bool, topBar->hideOnScroll),
        OPTION_KEY("topBar.leftButtonColor", Color, topBar->leftButtonColor),
        OPTION_KEY("topBar.rightButtonColor", Color, topBar->rightButtonColor),
        OPTION_KEY("topBar.leftButtonDisabledColor", Color, topBar->leftButtonDisabledColor),
        OPTION_KEY("topBar.rightButtonDisabledColor", Color, topBar->rightButtonDisabledColor),
        OPTION_KEY("topBar.leftButtonBackgroundColor", Color, topBar->leftButtonBackgroundColor),
        OPTION_KEY("topBar.rightButtonBackgroundColor", Color, topBar->rightButtonBackgroundColor),
        OPTION_KEY("topBar.drawBehind", Bool, topBar->drawBehind),
        OPTION_KEY("topBar.noBorder", Bool, topBar->noBorder),
        OPTION_KEY("topBar.borderColor", Color, topBar->borderColor),
        OPTION_KEY("topBar.animate", Bool, topBar->animate),
        OPTION_KEY("topBar.animateLeftButtons", Bool, topBar->animateLeftButtons),
        OPTION_KEY("topBar.animateRightButtons", Bool, topBar->animateRightButtons),
        OPTION_KEY("topBar.searchBarHiddenWhenScrolling", Bool, topBar->searchBarHiddenWhenScrolling),
        OPTION_KEY("topBar.hideNavBarOnFocusSearchBar", Bool, topBar->hideNavBarOnFocusSearchBar),
        OPTION_KEY("topBar.testID", Text, topBar->testID),
        OPTION_KEY("topBar.barStyle", EnumerationText, topBar->barStyle),
        OPTION_KEY("topBar.searchBarPlaceholder", Text, topBar->searchBarPlaceholder),
        OPTION_KEY("topBar.searchBarBackgroundColor", Color, topBar->searchBarBackgroundColor),
        OPTION_KEY("topBar.searchBarTintColor", Color, topBar->searchBarTintColor),

        OPTION_KEY("topBar.searchBar.visible", Bool, topBar->searchBar->visible),
        OPTION_KEY("topBar.searchBar.focus", Bool, topBar->searchBar->focus),
        OPTION_KEY("topBar.searchBar.hideOnScroll", Bool, topBar->searchBar->hideOnScroll),
        OPTION_KEY("topBar.searchBar.hideTopBarOnFocus", Bool, topBar->searchBar->hideTopBarOnFocus),
        OPTION_KEY("topBar.searchBar.obscuresBackgroundDuringPresentation", Bool,
                   topBar->searchBar->obscuresBackgroundDuringPresentation),
        OPTION_KEY("topBar.searchBar.backgroundColor", Color, topBar->searchBar->backgroundColor),
        OPTION_KEY("topBar.searchBar.tintColor", Color, topBar->searchBar->tintColor),
        OPTION_KEY("topBar.searchBar.placeholder", Text, topBar->searchBar->placeholder),
        OPTION_KEY("topBar.searchBar.cancelText", Text, topBar->searchBar->cancelText),
        OPTION_KEY("topBar.searchBar.placement", Enum, topBar->searchBar->placement),

        OPTION_KEY("topBar.largeTitle.fontSize", Number, topBar->largeTitle->fontSize),
        OPTION_KEY("topBar.largeTitle.visible", Bool, topBar->largeTitle->visible),
        OPTION_KEY("topBar.largeTitle.color", Color, topBar->largeTitle->color),
        OPTION_KEY("topBar.largeTitle.fontFamily", Text, topBar->largeTitle->fontFamily),
        OPTION_KEY("topBar.largeTitle.fontWeight", Text, topBar->largeTitle->fontWeight),

        OPTION_KEY("topBar.title.text", Text, topBar->title->text),
        OPTION_KEY("topBar.title.fontFamily", Text, topBar->title->fontFamily),
        OPTION_KEY("topBar.title.fontSize", Number, topBar->title->fontSize),
        OPTION_KEY("topBar.title.fontWeight", Text, topBar->title->fontWeight),
        OPTION_KEY("topBar.title.color", Color, topBar->title->color),
        OPTION_KEY("topBar.title.component.name", Text, topBar->title->component->name),
        OPTION_KEY("topBar.title.component.componentId", Text, topBar->title->component->componentId),
        OPTION_KEY("topBar.title.component.alignment", Text, topBar->title->component->alignment),
        OPTION_KEY("topBar.title.component.waitForRender", Bool, topBar->title->component->waitForRender),

        OPTION_KEY("topBar.subtitle.text", Text, topBar->subtitle->text),
        OPTION_KEY("topBar.subtitle.alignment", Text, topBar->subtitle->alignment),
        OPTION_KEY("topBar.subtitle.fontFamily", Text, topBar->subtitle->fontFamily),
        OPTION_KEY("topBar.subtitle.fontSize", Number, topBar->subtitle->fontSize),
        OPTION_KEY("topBar.subtitle.fontWeight", Text, topBar->subtitle->fontWeight),
        OPTION_KEY("topBar.subtitle.color", Color, topBar->subtitle->color),

        OPTION_KEY("topBar.background.color", Color, topBar->background->color),
        OPTION_KEY("topBar.background.translucent", Bool, topBar->background->translucent),
        OPTION_KEY("topBar.background.blur", Bool, topBar->background->blur),
        OPTION_KEY("topBar.background.clipToBounds", Bool, topBar->background->clipToBounds),
        OPTION_KEY("topBar.background.component.name", Text, topBar->background->component->name),

        OPTION_KEY("topBar.scrollEdgeAppearance.active", Bool, topBar->scrollEdgeAppearance->active),
        OPTION_KEY("topBar.scrollEdgeAppearance.noBorder", Bool, topBar->scrollEdgeAppearance->noBorder),
        OPTION_KEY("topBar.scrollEdgeAppearance.borderColor", Color,
                   topBar->scrollEdgeAppearance->borderColor),
        OPTION_KEY("topBar.scrollEdgeAppearance.background.color", Color,
                   topBar->scrollEdgeAppearance->background->color),
        OPTION_KEY("topBar.scrollEdgeAppearance.background.translucent", Bool,
                   topBar->scrollEdgeAppearance->background->translucent),
        OPTION_KEY("topBar.scrollEdgeAppearance.title.text", Text, topBar->scrollEdgeAppearance->title->text),
        OPTION_KEY("topBar.scrollEdgeAppearance.title.fontSize", Number,
                   topBar->scrollEdgeAppearance->title->fontSize),
        OPTION_KEY("topBar.scrollEdgeAppearance.title.component.name", Text,
                   topBar->scrollEdgeAppearance->title->component->name),

        OPTION_KEY("topBar.backButton.identifier", Text, topBar->backButton->identifier),
        OPTION_KEY("topBar.backButton.icon", Image, topBar->backButton->icon),
        OPTION_KEY("topBar.backButton.title", Text, topBar->backButton->title),
        OPTION_KEY("topBar.backButton.color", Color, topBar->backButton->color),
        OPTION_KEY("topBar.backButton.showTitle", Bool, topBar->backButton->showTitle),
        OPTION_KEY("topBar.backButton.fontSize", Number, topBar->backButton->fontSize),
        OPTION_KEY("topBar.backButton.popStackOnPress", Bool, topBar->backButton->popStackOnPress),
        OPTION_KEY("topBar.backButton.iconBackground.color", Color,
                   topBar->backButton->iconBackground->color),

        OPTION_KEY("scrollEdgeEffect.hidden", Bool, scrollEdgeEffect->hidden),
        OPTION_KEY("scrollEdgeEffect.style", Text, scrollEdgeEffect->style),
        OPTION_KEY("scrollEdgeEffect.top.hidden", Bool, scrollEdgeEffect->top->hidden),
        OPTION_KEY("scrollEdgeEffect.top.style", Text, scrollEdgeEffect->top->style),
        OPTION_KEY("scrollEdgeEffect.bottom.hidden", Bool, scrollEdgeEffect->bottom->hidden),
        OPTION_KEY("scrollEdgeEffect.left.style", Text, scrollEdgeEffect->left->style),
        OPTION_KEY("scrollEdgeEffect.right.hidden", Bool, scrollEdgeEffect->right->hidden),
    };
}

}  // namespace

// The helper walks the rows, so adding a field to the table is enough to have it parsed, merged
// and copied here.
TEST(TopBarOptionsTest, EveryKeyParsesMergesAndCopies) {
    expectEveryKeyParsesMergesAndCopies(topBarKeys());
}

// Uses the same rows with values of the wrong kind. Such a value must count as absent and leave a
// log line, so that a default can still apply.
TEST(TopBarOptionsTest, WrongJsonTypesAreLoggedAndAbsent) {
    expectWrongTypesLoggedAndAbsent(topBarKeys());
}

namespace {

// Builds a top bar alone. The map is what would stand under "topBar" in a full tree, so the cases
// write their keys without that prefix.
std::shared_ptr<CVXTopBarOptions> topBar(const ScriptValue& map) {
    return CVXTopBarOptions::create(map);
}

}  // namespace

// The answer is derived from four inputs: drawBehind, visible, background.translucent and
// largeTitle.visible. One of them is enough to make it true, so an explicit drawBehind of false
// does not veto the others. With drawBehind false and visible false the expected answer is still
// true, because a hidden bar covers nothing.
TEST(TopBarOptionsTest, ShouldDrawBehind) {
    struct Case {
        const char* name;
        ScriptValue map;
        bool expected;
    };
    // The null row guards the difference between null and false. If a null "visible" were read as
    // false, the bar would count as hidden and the answer would turn true; read as absent, the bar
    // stays visible and the answer is false.
    const Case cases[] = {
        {"an empty bar (visible by default)", ScriptValue::object(), false},
        {"drawBehind", {{"drawBehind", true}}, true},
        {"drawBehind false", {{"drawBehind", false}}, false},
        {"hidden", {{"visible", false}}, true},
        {"visible", {{"visible", true}}, false},
        {"translucent background", {{"background", {{"translucent", true}}}}, true},
        {"opaque background", {{"background", {{"translucent", false}}}}, false},
        {"large title", {{"largeTitle", {{"visible", true}}}}, true},
        {"drawBehind false but hidden", {{"drawBehind", false}, {"visible", false}}, true},
        {"a JSON null is no answer", {{"drawBehind", nullptr}, {"visible", nullptr}}, false},
    };
    // The row's name is streamed into the failure message, since the line number is the same for
    // every row.
    for (const auto& c : cases) EXPECT_EQ(topBar(c.map)->shouldDrawBehind(), c.expected) << c.name;
}

// Consuming a value makes hasValue() answer false afterwards. The layout answer has to outlive
// that, so shouldDrawBehind() may not be decided by hasValue(): here it stays true after
// drawBehind has been consumed.
TEST(TopBarOptionsTest, ConsumedDrawBehindStillCounts) {
    auto bar = topBar({{"drawBehind", true}});
    bar->drawBehind->consume();
    EXPECT_FALSE(bar->drawBehind->hasValue());
    EXPECT_TRUE(bar->shouldDrawBehind());
}

// A merge treats a button list as one value and does not combine entries. A missing key keeps the
// stored list, an empty list replaces it with an empty one, and a filled list takes its place.
TEST(TopBarOptionsTest, ButtonListsAreReplacedWholeOrKept) {
    const ScriptValue twoButtons = ScriptValue::array({{{"id", "a"}}, {{"id", "b"}}});
    auto stored = topBar({{"leftButtons", twoButtons}, {"rightButtons", twoButtons}});
    // Kept so that the check after the merge compares identity: the very same list must still be
    // there, not an equal one.
    auto storedRight = stored->rightButtons;
    ASSERT_EQ(storedRight->size(), 2u);

    // Only "leftButtons" is named. The stored two-button list on the left must become a list of
    // size 0 and not a null pointer, as the next lines tell the two apart.
    stored->mergeOptions(topBar({{"leftButtons", ScriptValue::array()}}));
    EXPECT_EQ(stored->rightButtons, storedRight) << "no \"rightButtons\" key keeps the buttons";
    ASSERT_NE(stored->leftButtons, nullptr);
    EXPECT_TRUE(stored->leftButtons->empty()) << "an empty list removes them";

    // The value here is a single button map, not an array. It is accepted as a list of one, so the
    // size goes from 2 to 1 after the merge.
    auto single = topBar({{"rightButtons", {{"id", "only"}}}});
    stored->mergeOptions(single);
    EXPECT_EQ(stored->rightButtons, single->rightButtons) << "the list is taken whole, by reference";
    ASSERT_EQ(stored->rightButtons->size(), 1u);
    EXPECT_EQ(stored->rightButtons->front()->identifier->get(), "only");
}

// Copying the root gives new top bar and title objects but hands on the same button list. Sharing
// the list works because a merge swaps the whole list, while the sub-objects are merged in place
// and therefore need to be separate.
TEST(TopBarOptionsTest, RootCopySharesButtonListsAndRebuildsSubObjects) {
    auto tree = CVXNavigationOptions::create(
        {{"topBar", {{"rightButtons", ScriptValue::array({{{"id", "a"}}})}, {"title", {{"text", "T"}}}}}});
    auto copy = tree->copy();
    EXPECT_EQ(copy->topBar->rightButtons, tree->topBar->rightButtons);
    EXPECT_NE(copy->topBar, tree->topBar);
    EXPECT_NE(copy->topBar->title, tree->topBar->title);
    EXPECT_EQ(copy->topBar->title->text, tree->topBar->title->text);

    // If the copy still pointed at the source's title, this merge would write "U" into both trees
    // and the source would no longer read "T".
    copy->mergeOptions(CVXNavigationOptions::create({{"topBar", {{"title", {{"text", "U"}}}}}}));
    EXPECT_EQ(tree->topBar->title->text->get(), "T") << "merging into the copy leaves the source alone";
}

// Any text or font field, or the colour, makes a title count as set. A component counts only
// through its name: {"componentId": "t1"} alone gives false, and so does an alignment alone.
TEST(TopBarOptionsTest, TitleHasValue) {
    struct Case {
        const char* name;
        ScriptValue map;
        bool expected;
    };
    const Case cases[] = {
        {"nothing", ScriptValue::object(), false},
        {"text", {{"text", "T"}}, true},
        {"font family", {{"fontFamily", "Serif"}}, true},
        {"font size", {{"fontSize", 17}}, true},
        {"font weight", {{"fontWeight", "bold"}}, true},
        {"colour", {{"color", 0xFF000000u}}, true},
        {"component with a name", {{"component", {{"name", "Title"}}}}, true},
        {"component with only an id", {{"component", {{"componentId", "t1"}}}}, false},
        {"component alignment only", {{"component", {{"alignment", "center"}}}}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(CVXTitleOptions::create(c.map)->hasValue(), c.expected) << c.name;
}

// The incoming component has an id but no name. Starting from A/a1 and merging b1 must give A/b1;
// replacing the component as a whole would lose the name.
TEST(TopBarOptionsTest, TitleMergeTakesTheComponentFieldByField) {
    auto title = CVXTitleOptions::create({{"component", {{"name", "A"}, {"componentId", "a1"}}}});
    title->mergeOptions(CVXTitleOptions::create({{"component", {{"componentId", "b1"}}}}));
    EXPECT_EQ(title->component->name->get(), "A");
    EXPECT_EQ(title->component->componentId->get(), "b1");
}

// Placement maps words to numbers: "integrated" gives 1, "stacked" gives 0, and an unknown word
// such as "sideways" also gives 0.
TEST(TopBarOptionsTest, SearchBarPlacement) {
    NSLogCapture log;
    EXPECT_EQ(CVXSearchBarOptions::create({{"placement", "integrated"}})->placement->get(), 1);
    EXPECT_EQ(CVXSearchBarOptions::create({{"placement", "stacked"}})->placement->get(), 0);
    EXPECT_EQ(CVXSearchBarOptions::create({{"placement", "sideways"}})->placement->get(), 0);
    // A number is not accepted, even 1, which is what "integrated" parses to. Unlike an unknown
    // word, it leaves the option absent, so the caller's default of 7 comes back and not 0.
    auto numeric = CVXSearchBarOptions::create({{"placement", 1}})->placement;
    EXPECT_FALSE(numeric->hasValue());
    EXPECT_EQ(numeric->withDefault(7L), 7) << "an absent placement answers the caller's default";
}

// A value on one edge is enough for the whole group to count as set. An edge given as an empty map
// carries nothing, so it leaves the group without a value.
TEST(TopBarOptionsTest, ScrollEdgeEffectHasValueFromItselfOrAnyEdge) {
    EXPECT_FALSE(CVXScrollEdgeEffectOptions::create(ScriptValue::object())->hasValue());
    EXPECT_TRUE(CVXScrollEdgeEffectOptions::create({{"style", "soft"}})->hasValue());
    EXPECT_TRUE(CVXScrollEdgeEffectOptions::create({{"left", {{"hidden", true}}}})->hasValue());
    EXPECT_FALSE(CVXScrollEdgeEffectOptions::create({{"left", ScriptValue::object()}})->hasValue());
}

TEST(TopBarOptionsTest, SubObjectEntryThatIsNotAMapIsLoggedAndEmpty) {
    // The capture has to be in place before the bar is created, because the messages are logged
    // while the map is being read.
    NSLogCapture log;
    // Two entries have the wrong shape, a string and an array, and "visible" is sound. The
    // sub-objects must still exist, only empty, since the checks below go through title and
    // background without testing for null.
    auto bar = topBar({{"title", "Home"}, {"background", ScriptValue::array({1})}, {"visible", false}});
    EXPECT_FALSE(bar->title->hasValue());
    EXPECT_FALSE(bar->background->color->hasValue());
    EXPECT_TRUE(bar->visible->isFalse()) << "the rest of the map is still read";
    EXPECT_TRUE(log.contains("title should be"));
    EXPECT_TRUE(log.contains("background should be"));
}
