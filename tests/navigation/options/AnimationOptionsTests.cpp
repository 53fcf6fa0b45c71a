/*
 * Parses animation option maps and checks what the resulting objects answer: whether they animate,
 * whether a transition waits for render, how long it lasts, and what survives a merge or a copy.
 * Most tests build a tree through animations(), which goes through CVXNavigationOptions::create,
 * then read it directly or after mergeOptions, copy or consume. Times in those maps are
 * milliseconds and come back as seconds, so 250 reads as 0.25. The last two tests cover older
 * types that read the same kind of map but take their times in seconds, unscaled. Merge rules
 * differ by level: some parts merge field by field, others are swapped whole, and the tests pin
 * down which is which.
 */
#include <gtest/gtest.h>

#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/options/CVXSharedElementAnimationOptions.h"
#include "navigation/options/CVXTransitionStateHolder.h"
#include "navigation/options/Interpolators/AccelerateInterpolator.h"
#include "navigation/options/Interpolators/LinearInterpolator.h"
#include "navigation/options/Interpolators/SpringInterpolator.h"
#include "navigation/options/OptionKeyTable.h"
#include "platform/foundation/NSLog.h"

namespace {

// The table behind the two table-driven tests below. A row ties a dotted script path to the kind
// of value it takes and the member that must receive it, which matters where the names differ: the
// script's "enabled" lands in the member `enable`. The rows are a sample, not the full product of
// properties and fields: for setRoot, x is checked through "from" and y through "to". A newly
// added key is covered by these tests once it has a row here.
std::vector<OptionKey> animationKeys() {
    return {
        OPTION_KEY("animations.setRoot.alpha.from", Double, animations->setRoot->alpha->from),
        OPTION_KEY("animations.setRoot.alpha.to", Double, animations->setRoot->alpha->to),
        OPTION_KEY("animations.setRoot.alpha.startDelay", TimeInterval,
                   animations->setRoot->alpha->startDelay),
        OPTION_KEY("animations.setRoot.alpha.duration", TimeInterval, animations->setRoot->alpha->duration),
        OPTION_KEY("animations.setRoot.x.from", Double, animations->setRoot->x->from),
        OPTION_KEY("animations.setRoot.y.to", Double, animations->setRoot->y->to),
        OPTION_KEY("animations.setRoot.scaleX.from", Double, animations->setRoot->scaleX->from),
        OPTION_KEY("animations.setRoot.scaleY.to", Double, animations->setRoot->scaleY->to),
        OPTION_KEY("animations.setRoot.translationX.from", Double, animations->setRoot->translationX->from),
        OPTION_KEY("animations.setRoot.translationY.to", Double, animations->setRoot->translationY->to),
        OPTION_KEY("animations.setRoot.rotationX.from", Double, animations->setRoot->rotationX->from),
        OPTION_KEY("animations.setRoot.rotationY.duration", TimeInterval,
                   animations->setRoot->rotationY->duration),
        OPTION_KEY("animations.setRoot.waitForRender", Bool, animations->setRoot->waitForRender),
        OPTION_KEY("animations.setRoot.enabled", Bool, animations->setRoot->enable),

        OPTION_KEY("animations.push.enabled", Bool, animations->push->enable),
        OPTION_KEY("animations.push.waitForRender", Bool, animations->push->waitForRender),
        OPTION_KEY("animations.push.duration", TimeInterval, animations->push->duration),
        OPTION_KEY("animations.push.topBar.alpha.from", Double, animations->push->topBar->alpha->from),
        OPTION_KEY("animations.push.topBar.enabled", Bool, animations->push->topBar->enable),
        OPTION_KEY("animations.push.bottomTabs.y.to", Double, animations->push->bottomTabs->y->to),
        OPTION_KEY("animations.push.content.enter.alpha.from", Double,
                   animations->push->content->enter->alpha->from),
        OPTION_KEY("animations.push.content.exit.waitForRender", Bool,
                   animations->push->content->exit->waitForRender),
        OPTION_KEY("animations.pop.enabled", Bool, animations->pop->enable),
        OPTION_KEY("animations.pop.content.exit.x.to", Double, animations->pop->content->exit->x->to),
        OPTION_KEY("animations.setStackRoot.enabled", Bool, animations->setStackRoot->enable),
        OPTION_KEY("animations.setStackRoot.waitForRender", Bool, animations->setStackRoot->waitForRender),

        OPTION_KEY("animations.showModal.enter.alpha.from", Double,
                   animations->showModal->enter->alpha->from),
        OPTION_KEY("animations.showModal.enter.enabled", Bool, animations->showModal->enter->enable),
        OPTION_KEY("animations.showModal.enter.waitForRender", Bool,
                   animations->showModal->enter->waitForRender),
        OPTION_KEY("animations.dismissModal.exit.translationY.to", Double,
                   animations->dismissModal->exit->translationY->to),
        OPTION_KEY("animations.dismissModal.exit.enabled", Bool, animations->dismissModal->exit->enable),
    };
}

}  // namespace

// The helper gets the whole table, so a key whose path and member do not match fails here even if
// no hand-written test below mentions it.
TEST(AnimationOptionsTest, EveryKeyParsesMergesAndCopies) {
    expectEveryKeyParsesMergesAndCopies(animationKeys());
}

// Uses the same rows as the test above; the kind given in a row decides which JSON types count as
// wrong for it.
TEST(AnimationOptionsTest, WrongJsonTypesAreLoggedAndAbsent) {
    expectWrongTypesLoggedAndAbsent(animationKeys());
}

namespace {

// Wraps the map under "animations" and parses a full options tree, so the tests take the path that
// real options take. The returned shared pointer keeps the animations part alive after the
// temporary tree around it is gone.
std::shared_ptr<CVXAnimationsOptions> animations(const ScriptValue& map) {
    return CVXNavigationOptions::create({{"animations", map}})->animations;
}

// One animated property as a script would write it. The duration is in milliseconds: detail(0, 1,
// 250) is expected back as 0.25.
ScriptValue detail(double from, double to, double duration) {
    return {{"from", from}, {"to", to}, {"duration", duration}};
}

}  // namespace

// A push is custom when some part of it has a from or a to, or when either transition list is
// present, even empty. It waits for render when waitForRender is true, which is the default, or
// when it is custom, so an explicit false only holds for a push that animates nothing.
TEST(AnimationOptionsTest, PushHasCustomAnimationAndWaitsForRender) {
    // A null `push` stands for a map without the push key. `longest` is in seconds, while the
    // durations inside `push` are in milliseconds.
    struct Case {
        const char* name;
        ScriptValue push;
        bool custom;
        bool waits;
        double longest;
    };
    // The last two cases separate duration from animation. Bottom tabs with only a duration of 800
    // animate nothing, so the push is neither custom nor waiting, yet its longest duration is 0.8.
    // The push's own duration of 900 is left out of the maximum, which stays 0.
    const Case cases[] = {
        {"no push key", nullptr, false, true, 0},
        {"waitForRender false, nothing animates", {{"waitForRender", false}}, false, false, 0},
        {"waitForRender false but an empty element list",
         {{"waitForRender", false}, {"elementTransitions", ScriptValue::array()}},
         true,
         true,
         0},
        {"empty shared-element list", {{"sharedElementTransitions", ScriptValue::array()}}, true, true, 0},
        {"content enter alpha",
         {{"waitForRender", false}, {"content", {{"enter", {{"alpha", detail(0, 1, 250)}}}}}},
         true,
         true,
         0.25},
        {"top bar alone animates",
         {{"waitForRender", false}, {"topBar", {{"x", {{"to", 10}, {"duration", 100}}}}}},
         true,
         true,
         0.1},
        {"bottom tabs with only a duration",
         {{"waitForRender", false}, {"bottomTabs", {{"alpha", {{"duration", 800}}}}}},
         false,
         false,
         0.8},
        {"the transition's own duration has no part",
         {{"waitForRender", false}, {"duration", 900}, {"enabled", true}},
         false,
         false,
         0},
    };
    for (const auto& c : cases) {
        // For the null case the key is left out altogether instead of being passed as a null
        // value, so this checks that a missing push still yields an object that can be asked.
        auto push =
            c.push.is_null() ? animations(ScriptValue::object())->push : animations({{"push", c.push}})->push;
        EXPECT_EQ(push->hasCustomAnimation(), c.custom) << c.name;
        EXPECT_EQ(push->shouldWaitForRender(), c.waits) << c.name;
        EXPECT_DOUBLE_EQ(push->maxDuration(), c.longest) << c.name;
    }
}

// Each part offers its longest property duration and the push takes the largest: top bar 0.2,
// content 0.45, bottom tabs 0.42, shared elements 0.6, element transitions 0.05, so 0.6 wins. The
// 5000 set on the shared element itself and the start delays of 5000 and 900 are there to show up
// at once if they were ever counted.
TEST(AnimationOptionsTest, LongestDurationAcrossNestedTransitions) {
    auto push =
        animations(
            {{"push",
              {{"topBar", {{"alpha", detail(0, 1, 200)}}},
               {"content",
                {{"enter", {{"x", detail(0, 1, 300)}, {"y", {{"duration", 350}}}}},
                 {"exit", {{"alpha", detail(1, 0, 100)}}},
                 {"elementTransitions", ScriptValue::array({{{"id", "a"}, {"scaleX", detail(0, 1, 450)}}})}}},
               {"bottomTabs", {{"rotationX", {{"to", 90}, {"duration", 420}}}}},
               {"sharedElementTransitions", ScriptValue::array({{{"fromId", "a"},
                                                                 {"toId", "b"},
                                                                 {"duration", 5000},
                                                                 {"startDelay", 5000},
                                                                 {"translationX", detail(0, 1, 600)}}})},
               {"elementTransitions",
                ScriptValue::array({{{"id", "c"}, {"alpha", {{"startDelay", 900}, {"duration", 50}}}}})}}}})
            ->push;
    EXPECT_TRUE(push->hasCustomAnimation());
    // The content is a maximum of its own: enter gives 0.35, exit 0.1 and its nested element list
    // 0.45. The lists that sit directly on the push, with 0.6 and 0.05, must not leak into it.
    EXPECT_DOUBLE_EQ(push->content->maxDuration(), 0.45) << "the content's own element transitions count";
    EXPECT_DOUBLE_EQ(push->maxDuration(), 0.6)
        << "a shared-element transition counts by its property durations, not its own duration";
    EXPECT_DOUBLE_EQ(push->content->enter->maxDuration(), 0.35) << "a duration without from/to still counts";
}

// Shows how the answers of a single transition differ. hasAnimation() needs a from or a to on some
// property. hasValue() is wider and is also true for a lone enabled or waitForRender, whatever
// their value. A property with only a duration satisfies neither, though maxDuration() still
// reports it. The difference matters on a merge, where hasValue() decides whether an enter or exit
// is taken.
TEST(AnimationOptionsTest, TransitionDetailsAndGroupAnswers) {
    struct Case {
        const char* name;
        ScriptValue map;
        bool animates;
        bool hasValue;
        bool waits;
        double longest;
    };
    // In "from alone" the value is 0 and still counts, because what is tested is presence and not
    // a non-zero number. The negative duration of -500 gives 0 and not -0.5: the maximum does not
    // drop below zero.
    const Case cases[] = {
        {"nothing", ScriptValue::object(), false, false, true, 0},
        {"alpha with only a duration", {{"alpha", {{"duration", 300}}}}, false, false, true, 0.3},
        {"rotationX with only to", {{"rotationX", {{"to", 45}, {"duration", 120}}}}, true, true, true, 0.12},
        {"from alone", {{"y", {{"from", 0}}}}, true, true, true, 0},
        {"enabled alone", {{"enabled", false}}, false, true, true, 0},
        {"waitForRender false", {{"waitForRender", false}}, false, true, false, 0},
        {"waitForRender false but animating",
         {{"waitForRender", false}, {"x", {{"to", 5}}}},
         true,
         true,
         true,
         0},
        {"delays do not count",
         {{"alpha", {{"from", 0}, {"to", 1}, {"startDelay", 1000}, {"duration", 100}}}},
         true,
         true,
         true,
         0.1},
        {"a negative duration counts as none",
         {{"alpha", {{"from", 0}, {"duration", -500}}}},
         true,
         true,
         true,
         0},
    };
    for (const auto& c : cases) {
        auto transition = TransitionOptions::create(c.map);
        EXPECT_EQ(transition->hasAnimation(), c.animates) << c.name;
        EXPECT_EQ(transition->hasValue(), c.hasValue) << c.name;
        EXPECT_EQ(transition->shouldWaitForRender(), c.waits) << c.name;
        EXPECT_DOUBLE_EQ(transition->maxDuration(), c.longest) << c.name;
    }
}

// A modal transition reports the longest duration of its enter or exit part. The exit has a delay
// of 200 and a duration of 400 and answers 0.4, not 0.6, so code that needs the moment the
// animation ends has to add the delay itself.
TEST(AnimationOptionsTest, ModalAnimationDurations) {
    auto tree = animations(
        {{"showModal", {{"enter", {{"alpha", detail(0, 1, 250)}}}}},
         {"dismissModal", {{"exit", {{"x", {{"to", 100}, {"duration", 400}, {"startDelay", 200}}}}}}}});
    EXPECT_DOUBLE_EQ(tree->showModal->maxDuration(), 0.25);
    EXPECT_TRUE(tree->showModal->hasAnimation());
    EXPECT_DOUBLE_EQ(tree->dismissModal->maxDuration(), 0.4);
    // Without a showModal key the member is still a usable object that simply has no animation, so
    // no null check is needed before asking it.
    EXPECT_FALSE(animations(ScriptValue::object())->showModal->hasAnimation());
    EXPECT_TRUE(animations({{"showModal", {{"sharedElementTransitions", ScriptValue::array()}}}})
                    ->showModal->hasAnimation())
        << "a list counts by being present";
}

// An enter or exit is the unit of a modal merge: if the incoming one has a value it replaces the
// stored one completely, otherwise the stored one stays untouched. Nothing inside the two is
// combined, so a child that sets one field loses the rest of what it would have inherited.
TEST(AnimationOptionsTest, EnterAndExitAreTakenWholeOnAMerge) {
    auto stored = animations({{"showModal",
                               {{"enter", {{"alpha", detail(0, 1, 250)}, {"waitForRender", true}}},
                                {"exit", {{"alpha", detail(1, 0, 250)}}}}}});
    // Held on to so that the check after the merge compares identity: the same exit object must
    // still be there, not an equal one.
    auto storedExit = stored->showModal->exit;

    // A lone "enabled" is enough for hasValue(), so this small enter pushes out the stored one
    // with its alpha and its waitForRender.
    auto onlyEnabled = animations({{"showModal", {{"enter", {{"enabled", false}}}}}});
    stored->mergeOptions(onlyEnabled);
    // Compares pointers: the merge adopts the incoming enter object itself. From here on both
    // trees share it, and a change made through one is seen through the other.
    EXPECT_EQ(stored->showModal->enter, onlyEnabled->showModal->enter);
    EXPECT_FALSE(stored->showModal->enter->alpha->hasAnimation()) << "the inherited alpha is gone";
    EXPECT_FALSE(stored->showModal->enter->waitForRender->hasValue());
    EXPECT_EQ(stored->showModal->exit, storedExit) << "an exit without a value is not taken";

    auto before = stored->showModal->enter;
    // The incoming enter has a duration but no from or to, so it has no value and is dropped, and
    // its 900 is lost with it.
    stored->mergeOptions(animations({{"showModal", {{"enter", {{"alpha", {{"duration", 900}}}}}}}}));
    EXPECT_EQ(stored->showModal->enter, before) << "an enter with only a duration has no value";
}

// In contrast to a modal's enter and exit, the parts of a push are merged down to single
// properties. The stored top bar keeps its alpha and gains the incoming x, and the stored
// waitForRender survives beside the incoming enabled.
TEST(AnimationOptionsTest, ScreenTransitionMergesItsPartsFieldByField) {
    auto stored =
        animations({{"push", {{"topBar", {{"alpha", detail(0, 1, 100)}}}, {"waitForRender", false}}}});
    stored->mergeOptions(
        animations({{"push", {{"topBar", {{"x", detail(0, 1, 200)}}}, {"enabled", false}}}}));
    EXPECT_TRUE(stored->push->topBar->alpha->hasAnimation());
    EXPECT_TRUE(stored->push->topBar->x->hasAnimation());
    EXPECT_TRUE(stored->push->waitForRender->isFalse());
    EXPECT_TRUE(stored->push->enable->isFalse());
}

// A list has no element-by-element merge. A missing list leaves the stored one in place, while a
// present one replaces it even when empty, so an empty list is how a child clears inherited
// transitions.
TEST(AnimationOptionsTest, ListsAreReplacedWholeWhenPresent) {
    auto stored =
        animations({{"push", {{"elementTransitions", ScriptValue::array({{{"id", "a"}}, {{"id", "b"}}})}}}});
    // Kept to show that a merge without the key leaves the very same list object in place.
    auto list = stored->push->elementTransitions;
    stored->mergeOptions(animations({{"push", {{"enabled", true}}}}));
    EXPECT_EQ(stored->push->elementTransitions, list);
    auto replacement = animations({{"push", {{"elementTransitions", ScriptValue::array()}}}});
    stored->mergeOptions(replacement);
    EXPECT_EQ(stored->push->elementTransitions, replacement->push->elementTransitions);
    EXPECT_TRUE(stored->push->elementTransitions->empty());
    // The comparison is by pointer, so changing the list in place would also change the copies
    // made from this tree.
    EXPECT_EQ(stored->sharedCopy()->push->elementTransitions, stored->push->elementTransitions)
        << "a copy shares the list";
}

// Parsing gives an interpolator even when the map has none, so a merge cannot tell "not given"
// from "linear" and takes the incoming one regardless. Fields that know whether they are set
// behave differently: `from` survives the same merge.
TEST(AnimationOptionsTest, InterpolatorIsAlwaysReplacedByAMerge) {
    auto stored = TransitionDetailsOptions::create({{"from", 0}, {"interpolation", {{"type", "spring"}}}});
    // Asserted first, because the later check for a linear curve proves a replacement only if the
    // stored curve really started as a spring.
    ASSERT_NE(dynamic_cast<const SpringInterpolator*>(stored->interpolator.get()), nullptr);

    // This child only changes the duration, yet it carries the linear default that will overwrite
    // the spring.
    auto child = TransitionDetailsOptions::create({{"duration", 300}});
    stored->mergeOptions(child);
    EXPECT_EQ(stored->interpolator, child->interpolator);
    EXPECT_NE(dynamic_cast<const LinearInterpolator*>(stored->interpolator.get()), nullptr)
        << "a child's linear default replaces the spring";
    EXPECT_TRUE(stored->from->hasValue());

    auto tree = CVXNavigationOptions::create(
        {{"animations",
          {{"setRoot", {{"alpha", {{"interpolation", {{"type", "accelerate"}, {"factor", 2}}}}}}}}}});
    auto copied = tree->copy()->animations->setRoot->alpha->interpolator;
    EXPECT_EQ(copied, tree->animations->setRoot->alpha->interpolator) << "copies share the curve";
}

// The curve has to be a map with a "type". The bare string "spring" is not taken as a short form:
// it is logged and the result is the linear default, so the interpolator is not null even after
// bad input.
TEST(AnimationOptionsTest, InterpolationThatIsNotAMapIsLoggedAndLinear) {
    NSLogCapture log;
    auto details = TransitionDetailsOptions::create({{"interpolation", "spring"}});
    ASSERT_NE(details->interpolator, nullptr);
    EXPECT_NE(dynamic_cast<const LinearInterpolator*>(details->interpolator.get()), nullptr);
    EXPECT_TRUE(log.contains("interpolation should be"));
}

// Element transitions are matched by one id, shared ones by fromId and toId, and both also carry
// the usual properties. A bad id does not remove its entry from the list, so code walking the list
// must expect a null elementId.
TEST(AnimationOptionsTest, ElementAndSharedElementTransitionsReadTheirOwnKeys) {
    NSLogCapture log;
    auto push =
        animations({{"push",
                     {{"elementTransitions",
                       ScriptValue::array({{{"id", "title"}, {"alpha", detail(0, 1, 100)}}, {{"id", 7}}})},
                      {"sharedElementTransitions",
                       ScriptValue::array({{{"fromId", "a"},
                                            {"toId", "b"},
                                            {"id", "shared"},
                                            {"startDelay", 50},
                                            {"duration", 400},
                                            {"enabled", false},
                                            {"interpolation", {{"type", "accelerate"}, {"factor", 2}}},
                                            {"x", detail(0, 1, 120)}}})}}}})
            ->push;
    // Fatal on failure, since the lookups of entries 0 and 1 below depend on both being there.
    ASSERT_EQ(push->elementTransitions->size(), 2u);
    const auto& element = push->elementTransitions->at(0);
    EXPECT_EQ(*element->elementId, "title");
    EXPECT_TRUE(element->alpha->hasAnimation());
    EXPECT_EQ(push->elementTransitions->at(1)->elementId, nullptr) << "a non-string id is left out";
    EXPECT_TRUE(log.contains("id should be"));

    const auto& shared = push->sharedElementTransitions->at(0);
    EXPECT_EQ(*shared->fromId, "a");
    EXPECT_EQ(*shared->toId, "b");
    EXPECT_EQ(*shared->elementId, "shared");
    // The delay and duration of the shared element itself are scaled as well: 50 becomes 0.05 and
    // 400 becomes 0.4.
    EXPECT_DOUBLE_EQ(shared->startDelay->get(), 0.05);
    EXPECT_DOUBLE_EQ(shared->duration->get(), 0.4);
    EXPECT_TRUE(shared->enable->isFalse());
    EXPECT_TRUE(shared->x->hasAnimation());
    auto curve = std::dynamic_pointer_cast<const AccelerateInterpolator>(shared->interpolator);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->factor(), 2);
    // The 120 of x decides, although the element's own duration of 0.4 was read correctly just
    // above.
    EXPECT_DOUBLE_EQ(shared->maxDuration(), 0.12);
}

// The id says which element the transition belongs to, so a merge keeps "a" and ignores "b". Only
// the fields common to all transitions are taken: enabled arrives, and the stored alpha stays
// because the incoming map has none.
TEST(AnimationOptionsTest, ElementTransitionMergeTakesOnlyTheBaseFields) {
    auto stored = ElementTransitionOptions::create({{"id", "a"}, {"alpha", detail(0, 1, 100)}});
    stored->mergeOptions(ElementTransitionOptions::create({{"id", "b"}, {"enabled", false}}));
    EXPECT_EQ(*stored->elementId, "a");
    EXPECT_TRUE(stored->enable->isFalse());
    EXPECT_TRUE(stored->alpha->hasAnimation());
}

// Consuming a value marks it as used without erasing it. The tree itself still answers false, but
// a copy leaves the consumed value behind and falls back to the default of true.
TEST(AnimationOptionsTest, ConsumedWaitForRenderIsStillReadButNotCarried) {
    auto tree = CVXNavigationOptions::create({{"animations", {{"push", {{"waitForRender", false}}}}}});
    tree->animations->push->waitForRender->consume();
    EXPECT_FALSE(tree->animations->push->shouldWaitForRender()) << "withDefault ignores consumption";
    EXPECT_TRUE(tree->copy()->animations->push->shouldWaitForRender());
}

// This older type accepts a null map, which gives an object without a value whose getters still
// answer defaults. Its duration is already in seconds: 0.4 stays 0.4. An entry of the wrong type
// is logged and reads as its default, here 0.85.
TEST(AnimationOptionsTest, OlderSharedElementAnimationDefaults) {
    auto missing = CVXSharedElementAnimationOptions::create(nullptr);
    EXPECT_FALSE(missing->hasValue());
    EXPECT_EQ(missing->duration(), 0.7);
    EXPECT_EQ(missing->springDamping(), 0.85);
    EXPECT_EQ(missing->springVelocity(), 0.8);

    NSLogCapture log;
    const ScriptValue map = {{"animations", ScriptValue::array()}, {"duration", 0.4}, {"springDamping", "x"}};
    auto given = CVXSharedElementAnimationOptions::create(&map);
    EXPECT_TRUE(given->hasValue()) << "present, even empty";
    EXPECT_EQ(given->duration(), 0.4);
    EXPECT_EQ(given->springDamping(), 0.85);
    EXPECT_TRUE(log.contains("springDamping should be"));
}

// This older holder has plain members with defaults filled in, not options that can be unset. The
// x and y entries are combined into points: from 10 and a missing y give (10, 0), to 20 and to 30
// give (20, 30). The missing end of alpha becomes 1, and the interpolation is a bare name here,
// not a map.
TEST(AnimationOptionsTest, OlderTransitionStateHolderReadsAgainWithDefaults) {
    CVXTransitionStateHolder holder({{"duration", 0.5},
                                     {"alpha", {{"from", 0}}},
                                     {"x", {{"from", 10}, {"to", 20}}},
                                     {"y", {{"to", 30}}},
                                     {"interpolation", "decelerate"},
                                     {"fromId", "a"},
                                     {"interactivePop", true}});
    EXPECT_EQ(holder.duration, 0.5);
    EXPECT_EQ(holder.springDamping, 0.85);
    EXPECT_EQ(holder.springVelocity, 0.8);
    EXPECT_EQ(holder.startAlpha, 0);
    EXPECT_EQ(holder.endAlpha, 1);
    EXPECT_EQ(holder.startPoint(), (CGPoint{10, 0}));
    EXPECT_EQ(holder.endPoint(), (CGPoint{20, 30}));
    EXPECT_EQ(holder.animationOptions, UIViewAnimationOptionCurveEaseOut);
    EXPECT_EQ(holder.fromId, "a");
    EXPECT_TRUE(holder.interactivePop);

    // Despite its name, mergeWith() reads all the members again from the new map alone. The
    // earlier duration of 0.5 returns to 1, the points to zero and fromId to empty, so a caller
    // who wants to keep a value has to pass it again.
    holder.mergeWith({{"interpolation", "accelerate"}, {"startDelay", 0.1}});
    EXPECT_EQ(holder.animationOptions, UIViewAnimationOptionCurveEaseIn);
    EXPECT_EQ(holder.startDelay, 0.1);
    EXPECT_EQ(holder.duration, 1) << "what the map lacks returns to its default";
    EXPECT_EQ(holder.startPoint(), (CGPoint{0, 0}));
    EXPECT_FALSE(holder.fromId.has_value());
    // "spring" sets no curve bit, and the ease-in left by the previous call is cleared as well.
    holder.mergeWith({{"interpolation", "spring"}});
    EXPECT_EQ(holder.animationOptions, 0u);
}
