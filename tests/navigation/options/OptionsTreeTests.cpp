#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/options/Interpolators/LinearInterpolator.h"
#include "platform/uikit/UIColor.h"

namespace {

std::shared_ptr<CVXNavigationOptions> tree(const char* json) {
    return CVXNavigationOptions::create(ScriptValue::parse(json));
}

}  // namespace

TEST(OptionsTree, EveryPartExistsWhateverTheMap) {
    for (auto options : {CVXNavigationOptions::create(nullptr), CVXNavigationOptions::emptyOptions(),
                         tree(R"({"layout": {"insets": {}}})")}) {
        ASSERT_TRUE(options->layout && options->layout->insets && options->statusBar && options->preview &&
                    options->modal && options->overlay && options->window && options->deprecations);
        EXPECT_FALSE(options->layout->direction->hasValue());
        EXPECT_FALSE(options->layout->insets->top->hasValue());
        EXPECT_FALSE(options->popGesture->hasValue());
        EXPECT_FALSE(options->layout->orientation);
        EXPECT_FALSE(options->preview->actions);
    }
    auto options = tree(R"({"popGesture": false, "modalPresentationStyle": "pageSheet",
                            "statusBar": {"style": "dark"}, "preview": {"actions": [{"id": "a"}]}})");
    EXPECT_TRUE(options->popGesture->isFalse());
    EXPECT_EQ(options->modalPresentationStyle->get(), "pageSheet");
    EXPECT_EQ(options->statusBar->style->get(), "dark");
    EXPECT_EQ(options->preview->actions->size(), 1u);
}

TEST(OptionsTree, MergeTakesPresentValueObjectsByReferenceAndNeverEmptiesAField) {
    auto stored = tree(R"({"statusBar": {"visible": false, "style": "light"}, "popGesture": true,
                           "layout": {"orientation": "portrait"}})");
    auto update = tree(R"({"statusBar": {"style": "dark"}, "modalTransitionStyle": "crossDissolve"})");
    auto visible = stored->statusBar->visible;
    auto popGesture = stored->popGesture;
    auto orientation = stored->layout->orientation;

    EXPECT_EQ(stored->mergeOptions(update), stored);
    EXPECT_EQ(stored->statusBar->style, update->statusBar->style);
    EXPECT_EQ(stored->modalTransitionStyle, update->modalTransitionStyle);
    EXPECT_EQ(stored->statusBar->visible, visible);
    EXPECT_TRUE(stored->statusBar->visible->isFalse());
    EXPECT_EQ(stored->popGesture, popGesture);
    EXPECT_EQ(stored->layout->orientation, orientation);
    EXPECT_NE(stored->statusBar, update->statusBar) << "sub-objects merge, they are not taken";

    EXPECT_EQ(stored->mergeOptions(nullptr), stored);
    EXPECT_EQ(stored->statusBar->style->get(), "dark");
}

TEST(OptionsTree, JsonNullIsAValueThatWinsAMerge) {
    auto stored = tree(R"({"statusBar": {"style": "light"}})");
    stored->mergeOptions(tree(R"({"statusBar": {"style": null}})"));
    EXPECT_TRUE(stored->statusBar->style->hasValue());
    EXPECT_EQ(stored->statusBar->style->withDefault("default"), "default");
}

TEST(OptionsTree, RawEntriesAreReplacedWhole) {
    auto stored = tree(R"({"layout": {"orientation": ["portrait", "landscape"]},
                           "preview": {"actions": [{"id": "a"}, {"id": "b"}]}})");
    stored->mergeOptions(tree(R"({"layout": {"orientation": "landscape"}, "preview": {"actions": []}})"));
    EXPECT_EQ(*stored->layout->orientation, "landscape");
    EXPECT_TRUE(stored->preview->actions->empty());
    stored->mergeOptions(tree("{}"));
    EXPECT_EQ(*stored->layout->orientation, "landscape");
}

TEST(OptionsTree, CopyHasNewSubObjectsAndSharesValues) {
    auto original = tree(R"({"statusBar": {"visible": true, "style": "dark"}, "popGesture": true,
                             "layout": {"insets": {"top": 4}, "orientation": "all"}})");
    original->statusBar->style->consume();
    original->popGesture->consume();
    auto copied = original->copy();

    EXPECT_NE(copied, original);
    EXPECT_NE(copied->statusBar, original->statusBar);
    EXPECT_NE(copied->layout, original->layout);
    EXPECT_EQ(copied->statusBar->visible, original->statusBar->visible);
    EXPECT_EQ(copied->layout->insets, original->layout->insets) << "insets are taken whole";
    EXPECT_EQ(copied->layout->orientation, original->layout->orientation);
    // A value consumed at copy time stays behind in sub-objects, but root values are
    // assigned whatever their state.
    EXPECT_NE(copied->statusBar->style, original->statusBar->style);
    EXPECT_FALSE(copied->statusBar->style->isSet());
    EXPECT_EQ(copied->popGesture, original->popGesture);

    // Merging into the copy leaves the original alone.
    copied->mergeOptions(tree(R"({"statusBar": {"visible": false}})"));
    EXPECT_TRUE(original->statusBar->visible->get());
}

TEST(OptionsTree, ConsumedRootValueIsCopiedButNotMerged) {
    auto stored = tree(R"({"popGesture": false})");
    stored->popGesture->consume();
    EXPECT_EQ(stored->copy()->popGesture, stored->popGesture);
    auto target = CVXNavigationOptions::emptyOptions();
    target->mergeOptions(stored);
    EXPECT_NE(target->popGesture, stored->popGesture);
}

TEST(OptionsTree, WithDefault) {
    auto options = tree(R"({"statusBar": {"style": "dark"}, "layout": {"orientation": "portrait"}})");
    EXPECT_EQ(options->withDefault(nullptr), options);

    auto same = options->withDefault(CVXNavigationOptions::emptyOptions());
    EXPECT_NE(same, options);
    EXPECT_EQ(same->statusBar->style, options->statusBar->style);
    EXPECT_EQ(same->layout->orientation, options->layout->orientation);

    auto defaults =
        tree(R"({"statusBar": {"style": "light", "visible": false}, "layout": {"orientation": "all"},
                             "modal": {"swipeToDismiss": false}})");
    auto resolved = options->withDefault(defaults);
    EXPECT_EQ(resolved->statusBar->style->get(), "dark");
    EXPECT_EQ(resolved->statusBar->visible, defaults->statusBar->visible);
    EXPECT_EQ(*resolved->layout->orientation, "portrait");
    EXPECT_TRUE(resolved->modal->swipeToDismiss->isFalse());
    EXPECT_EQ(defaults->statusBar->style->get(), "light") << "the defaults are left alone";
    EXPECT_EQ(options->modal->swipeToDismiss->hasValue(), false) << "the receiver is left alone";
}

TEST(OptionsTree, NearestTreeWinsAlongAResolution) {
    auto screen = tree(R"({"statusBar": {"style": "screen"}})");
    auto stack = tree(R"({"statusBar": {"style": "stack", "visible": true}})");
    auto root = tree(R"({"statusBar": {"style": "root", "visible": false, "blur": true}})");
    auto resolved = screen->copy()->withDefault(stack)->withDefault(root);
    EXPECT_EQ(resolved->statusBar->style->get(), "screen");
    EXPECT_TRUE(resolved->statusBar->visible->get());
    EXPECT_TRUE(resolved->statusBar->blur->get());
}

// A one-shot option is applied through a resolved tree and consumed there; the stored
// tree holds the same object, so later resolutions skip it until a command sets it anew.
TEST(OptionsTree, OneShotValueConsumedThroughAResolvedTreeIsConsumedInTheStoredTree) {
    auto stored = tree(R"({"statusBar": {"style": "dark"}})");
    auto command = tree(R"({"statusBar": {"visible": true}})");
    stored->mergeOptions(command);
    EXPECT_EQ(stored->statusBar->visible, command->statusBar->visible);

    auto resolved = stored->copy()->withDefault(CVXNavigationOptions::emptyOptions());
    ASSERT_TRUE(resolved->statusBar->visible->hasValue());
    resolved->statusBar->visible->consume();

    EXPECT_FALSE(stored->statusBar->visible->hasValue());
    EXPECT_FALSE(command->statusBar->visible->hasValue());
    EXPECT_TRUE(stored->statusBar->visible->get()) << "a consumed value still reads";
    auto next = stored->copy()->withDefault(tree(R"({"statusBar": {"visible": false}})"));
    EXPECT_TRUE(next->statusBar->visible->isFalse()) << "the consumed value is skipped";
    EXPECT_FALSE(stored->copy()->statusBar->visible->isSet());

    auto again = tree(R"({"statusBar": {"visible": true}})");
    stored->mergeOptions(again);
    EXPECT_TRUE(stored->statusBar->visible->hasValue());
    EXPECT_EQ(stored->statusBar->visible, again->statusBar->visible);
}

// Parts missing from a map are one shared empty object; whatever is merged into one
// tree's missing part must never show in another tree.
TEST(OptionsTree, MissingPartsStayEmptyInEveryOtherTree) {
    auto first = tree(R"({"topBar": {"visible": true}})");
    auto second = tree(R"({"topBar": {"visible": false}})");
    first->mergeOptions(tree(R"({"topBar": {"title": {"text": "T", "component": {"name": "C"}}},
                                 "animations": {"push": {"content": {"enter": {"alpha": {"from": 0}}}}}})"));
    EXPECT_EQ(first->topBar->title->text->get(), "T");
    EXPECT_EQ(first->topBar->title->component->name->get(), "C");
    EXPECT_TRUE(first->animations->push->content->enter->alpha->from->hasValue());
    for (const auto& other : {second, tree("{}"), CVXNavigationOptions::emptyOptions(), second->copy()}) {
        EXPECT_FALSE(other->topBar->title->text->hasValue());
        EXPECT_FALSE(other->topBar->title->component->name->hasValue());
        EXPECT_FALSE(other->animations->push->content->enter->alpha->from->hasValue());
    }

    // A tree's direct parts are its own, whether made, copied or resolved: code changes
    // them in place.
    const auto dark = CVXStatusBarOptions::create({{"style", "dark"}});
    for (const auto& made : {CVXNavigationOptions::create(), second->copy(), second->withDefault(tree("{}"))})
        made->statusBar->mergeOptions(dark);
    EXPECT_FALSE(second->statusBar->style->hasValue());
    EXPECT_FALSE(tree("{}")->statusBar->style->hasValue());
}

// A map's keys are matched to the fields in one pass: keys that share a prefix, and keys
// no field reads, sorted before, between and after them, leave every field read.
TEST(OptionsTree, EveryKnownKeyOfABusyMapIsRead) {
    auto options = tree(R"({"aaa": 1, "popGesture": false, "zzz": {},
                            "topBar": {"a": 0, "searchBar": {"visible": true}, "searchBarB": 1,
                                       "searchBarHiddenWhenScrolling": true, "searchBarPlaceholder": "S",
                                       "title": {"text": "T"}, "titleX": 1, "visible": false, "~": 2}})");
    EXPECT_TRUE(options->popGesture->isFalse());
    EXPECT_TRUE(options->topBar->searchBar->visible->get());
    EXPECT_TRUE(options->topBar->searchBarHiddenWhenScrolling->get());
    EXPECT_EQ(options->topBar->searchBarPlaceholder->get(), "S");
    EXPECT_EQ(options->topBar->title->text->get(), "T");
    EXPECT_TRUE(options->topBar->visible->isFalse());
    EXPECT_FALSE(options->topBar->searchBarTintColor->hasValue());
}

// The easing curve is the one value that a merge takes even from a tree that does not
// mention it: a child without animations still replaces a curve set higher up with its
// linear default, as when every part of every tree was built.
TEST(OptionsTree, ATreeWithoutAnimationsStillResetsACurve) {
    auto stored = tree(R"({"animations": {"push": {"topBar": {"alpha": {"from": 0, "to": 1,
                                                   "interpolation": {"type": "spring"}}}}}})");
    ASSERT_EQ(
        dynamic_cast<const LinearInterpolator*>(stored->animations->push->topBar->alpha->interpolator.get()),
        nullptr);
    stored->mergeOptions(tree(R"({"statusBar": {"style": "dark"}})"));
    const auto& alpha = stored->animations->push->topBar->alpha;
    EXPECT_NE(dynamic_cast<const LinearInterpolator*>(alpha->interpolator.get()), nullptr);
    EXPECT_TRUE(alpha->from->hasValue());
}

// Parts below a tree's direct ones are held by a tree and its copies alike until one of
// them merges into such a part: that tree merges into a copy of its own, and a part
// holding a consumed value is never shared, so copies still leave the value out.
TEST(OptionsTree, ASharedPartChangesOnlyInTheTreeThatMergesIntoIt) {
    auto stored = tree(R"({"topBar": {"title": {"text": "Stored", "component": {"name": "C"}}}})");
    auto resolved = stored->copy()->withDefault(tree(R"({"statusBar": {"style": "dark"}})"));
    auto copied = stored->copy();
    resolved->mergeOptions(
        tree(R"({"topBar": {"title": {"text": "Resolved", "component": {"componentId": "R"}}}})"));
    stored->mergeOptions(
        tree(R"({"topBar": {"title": {"fontSize": 20, "component": {"componentId": "S"}}}})"));

    EXPECT_EQ(resolved->topBar->title->text->get(), "Resolved");
    EXPECT_FALSE(resolved->topBar->title->fontSize->hasValue());
    EXPECT_EQ(resolved->topBar->title->component->componentId->get(), "R");
    EXPECT_EQ(stored->topBar->title->text->get(), "Stored");
    EXPECT_EQ(stored->topBar->title->fontSize->get(), 20.0);
    EXPECT_EQ(stored->topBar->title->component->componentId->get(), "S");
    for (const auto& each : {resolved, stored, copied})
        EXPECT_EQ(each->topBar->title->component->name->get(), "C");
    EXPECT_EQ(copied->topBar->title->text->get(), "Stored");
    EXPECT_FALSE(copied->topBar->title->fontSize->hasValue());
    EXPECT_FALSE(copied->topBar->title->component->componentId->hasValue());

    stored->topBar->title->text->consume();
    auto later = stored->copy()->withDefault(tree(R"({"topBar": {"title": {"text": "Default"}}})"));
    EXPECT_EQ(later->topBar->title->text->get(), "Default");
    EXPECT_FALSE(stored->copy()->topBar->title->text->isSet());
    EXPECT_EQ(stored->copy()->topBar->title->component->name->get(), "C");
}

// Below the first level a part may be the one empty object of its class or one that a merge
// took by reference from another tree: reading through a tree never gives a way to write
// into it, and an edit changes that tree alone, whichever way the part came there.
static_assert(std::is_const_v<std::remove_reference_t<decltype(*std::declval<CVXTopBarOptions&>().title)>>);
static_assert(std::is_const_v<std::remove_reference_t<decltype(*std::declval<CVXLayoutOptions&>().insets)>>);

TEST(OptionsTree, AnEditBelowTheFirstLevelChangesOnlyItsOwnTree) {
    const auto source =
        tree(R"({"topBar": {"title": {"text": "Source"}}, "layout": {"insets": {"top": 4}}})");
    auto mergedFromSource = CVXNavigationOptions::create();
    mergedFromSource->mergeOptions(source);
    ASSERT_EQ(mergedFromSource->topBar->title.get(), source->topBar->title.get()) << "taken by reference";
    ASSERT_EQ(mergedFromSource->layout->insets.get(), source->layout->insets.get()) << "taken whole";

    const std::pair<const char*, std::shared_ptr<CVXNavigationOptions>> edited[] = {
        {"a copy of a tree without those parts", tree("{}")->copy()},
        {"a tree made from a map without them", tree(R"({"topBar": {"visible": true}})")},
        {"a tree that took them in a merge", mergedFromSource},
        {"a copy of the tree that holds them", source->copy()},
        {"a resolved tree", source->withDefault(tree("{}"))},
    };
    for (const auto& [what, options] : edited) {
        SCOPED_TRACE(what);
        options->topBar->title.edit().mergeOptions(CVXTitleOptions::create({{"text", "Leaked"}}));
        options->layout->insets.edit().top = Double::withValue(99);
        EXPECT_EQ(options->topBar->title->text->get(), "Leaked");
        EXPECT_EQ(options->layout->insets->top->get(), 99);

        EXPECT_EQ(source->topBar->title->text->get(), "Source");
        EXPECT_EQ(source->layout->insets->top->get(), 4);
        for (const auto& other : {tree("{}"), CVXNavigationOptions::create(), tree("{}")->copy(),
                                  tree(R"({"topBar": {"visible": true}})")}) {
            EXPECT_FALSE(other->topBar->title->text->hasValue());
            EXPECT_FALSE(other->layout->insets->top->hasValue());
        }
    }
}

// A tree that sets nothing gives nothing to any tree merged with it, however it was made:
// the resolution cache leaves such ancestors out.
TEST(OptionsTree, SetsNothingJudgesWhatTheTreeHolds) {
    const std::pair<const char*, bool> maps[] = {
        {"{}", true},
        {"null", true},
        {R"({"topBar": {"title": {}, "background": {"component": {}}}, "animations": {"push": {"content": {}}}})",
         true},
        {R"({"layout": {"insets": {}}})", true},
        // A tree merged over it brings its own curves, the linear one where it names none.
        {R"({"animations": {"push": {"content": {"enter": {"alpha": {"interpolation": {"type": "decelerate"}}}}}}})",
         true},
        {R"({"popGesture": true})", false},
        {R"({"topBar": {"visible": false}})", false},
        {R"({"topBar": {"title": {"text": "T"}}})", false},
        {R"({"animations": {"push": {"content": {"enter": {"alpha": {"from": 0}}}}}})", false},
        {R"({"layout": {"orientation": "portrait"}})", false},
        {R"({"layout": {"insets": {"top": 1}}})", false},
        {R"({"topBar": {"rightButtons": []}})", false},
        {R"({"statusBar": {"style": null}})", false},
    };
    for (const auto& [json, nothing] : maps) {
        SCOPED_TRACE(json);
        auto options = tree(json);
        EXPECT_EQ(options->setsNothing(), nothing);
        EXPECT_EQ(options->copy()->setsNothing(), nothing);
        auto receiver = CVXNavigationOptions::create();
        receiver->mergeOptions(options);
        EXPECT_EQ(receiver->setsNothing(), nothing);
    }
    EXPECT_TRUE(CVXNavigationOptions::create(nullptr)->setsNothing());
    EXPECT_TRUE(CVXNavigationOptions::emptyOptions()->setsNothing());

    // Changed in place, by code, or no longer giving anything once consumed.
    auto changed = tree("{}");
    changed->statusBar->mergeOptions(CVXStatusBarOptions::create({{"style", "dark"}}));
    EXPECT_FALSE(changed->setsNothing());
    auto tinted = tree("{}");
    tinted->topTabs->backgroundColor = Color::withColor(UIColor::colorWithRed(0, 1, 0, 1));
    EXPECT_FALSE(tinted->setsNothing());
    auto consumed = tree(R"({"topBar": {"title": {"text": "T"}}})");
    consumed->topBar->title->text->consume();
    EXPECT_TRUE(consumed->setsNothing());
}
