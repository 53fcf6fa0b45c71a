/*
 * Checks how top bar options turn into the looks of navigation items and of the bar, running each
 * test for system versions 18 and 26. Screens are built from option maps, put into a stack, then
 * pushed, popped or merged into, and the resulting appearance objects are read back. The
 * background is where the versions differ most, and expectColouredLook holds that difference in
 * one place. Back buttons cross screens: the pushed screen describes the button, but the item
 * belongs to the screen below. After an animated push or pop the tests must advance the clock by
 * the transition time before reading the final state.
 */
#include <gtest/gtest.h>

#include "navigation/topbar/TopBarAppearancePresenter.h"
#include "navigation/stack/UINavigationController+CVXCommands.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/Utils/UIColor+CVXUtils.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/quartz/CGImage.h"
#include "platform/uikit/NSParagraphStyle.h"
#include "platform/uikit/UIBarButtonItem.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UINavigationItem.h"
#include "tests/navigation/stack/StackFixture.h"

namespace {

const auto kRed = UIColor::colorWithRed(1, 0, 0, 1);
const auto kBlue = UIColor::colorWithRed(0, 0, 1, 1);

// Sets the colour of the standard look only. The scroll-edge look takes the same colour unless it
// is active and has its own.
ScriptValue background(const std::string& color) {
    return {{"topBar", {{"background", {{"color", color}}}}}};
}

// These options go on the pushed screen, while their effect is mostly read from the item of the
// screen beneath it.
ScriptValue backButton(const ScriptValue& options) {
    return {{"topBar", {{"backButton", options}}}};
}

// What a test reads of a bar appearance.
struct Look {
    UIBarBackgroundConfiguration configuration;
    UIColorPtr color;
    // Image and effect are reduced to present or absent; the image's size, scale and pixels are
    // checked where they matter.
    bool image;
    bool effect;
};

// Dereferences the appearance without a check, so callers have to rule out null first, as
// expectColouredLook does.
Look lookOf(const std::shared_ptr<UIBarAppearance>& appearance) {
    return {appearance->backgroundConfiguration(), appearance->backgroundColor(),
            appearance->backgroundImage() != nullptr, appearance->backgroundEffect() != nullptr};
}

// A null expectation means that there must be no colour at all, as for a removed border, which is
// different from a clear colour. The assertion below leaves only this helper, so the calling test
// carries on after a failure.
void expectColour(const UIColorPtr& actual, const UIColorPtr& expected) {
    if (!expected) {
        EXPECT_FALSE(actual);
        return;
    }
    ASSERT_TRUE(actual);
    EXPECT_TRUE(actual->isEqual(expected)) << actual->description();
}

// The background colour on this side of version 26: a 1 × 1 image of it on a transparent
// look without the glass effect from 26, an opaque look before.
void expectColouredLook(const std::shared_ptr<UIBarAppearance>& appearance, const UIColorPtr& color,
                        bool version26) {
    // A failed assertion returns from this helper alone; it protects the reads below but does not
    // end the test.
    ASSERT_TRUE(appearance);
    Look look = lookOf(appearance);
    // The colour is expected on the appearance in both versions. From 26 the image comes in
    // addition to it and does not replace it.
    expectColour(look.color, color);
    EXPECT_FALSE(look.effect);
    if (version26) {
        EXPECT_EQ(look.configuration, UIBarBackgroundConfiguration::Transparent);
        // Has to be an assertion and not an expectation, because the image is dereferenced next.
        ASSERT_TRUE(look.image);
        auto image = appearance->backgroundImage();
        EXPECT_EQ(image->size(), CGSizeMake(1, 1));
        EXPECT_EQ(image->scale(), 1);
    } else {
        EXPECT_EQ(look.configuration, UIBarBackgroundConfiguration::Opaque);
        EXPECT_FALSE(look.image);
    }
}

// The test parameter is the major system version, so every TEST_P body runs once on each side of
// the change.
class TopBar : public StackFixture, public testing::WithParamInterface<int> {
protected:
    // The version is set before the test body starts, so the screens and stacks the body builds
    // are all created under it.
    void SetUp() override {
        StackFixture::SetUp();
        setSystemVersion(GetParam());
    }
    // The one place that holds the threshold: 18 gives false and 26 gives true.
    bool version26() const { return GetParam() >= 26; }
    std::shared_ptr<TopBarAppearancePresenter> topBarPresenter(
        const std::shared_ptr<CVXStackController>& nc) {
        return std::dynamic_pointer_cast<TopBarAppearancePresenter>(nc->stackPresenter()->topBarPresenter());
    }
};

}  // namespace

// The generator names the runs version18 and version26, so a failure shows at once which side
// broke.
INSTANTIATE_TEST_SUITE_P(BothSidesOfVersion26, TopBar, testing::Values(18, 26),
                         [](const auto& info) { return "version" + std::to_string(info.param); });

TEST_P(TopBar, TheBarFollowsTheTopScreenThroughPushesAndPops) {
    auto s1 = screen("s1", background("#FF0000"));
    auto nc = show(stack("stack", {s1}));
    expectColouredLook(s1->navigationItem()->standardAppearance(), kRed, version26());
    // No scroll-edge options are given, so that look falls back to the standard colour.
    expectColouredLook(s1->navigationItem()->scrollEdgeAppearance(), kRed, version26());

    auto s2 = screen("s2", background("#0000FF"));
    CVXCommands::push(nc, s2, nullptr, true, nullptr, nullptr);
    // The push is animated; this carries the clock to the end of the transition, when the bar
    // should have taken on the new top screen's look.
    advance(UINavigationTransitionDuration);
    expectColouredLook(s2->navigationItem()->standardAppearance(), kBlue, version26());
    // The first screen keeps its own look for when it is back on top.
    expectColouredLook(s1->navigationItem()->standardAppearance(), kRed, version26());
    auto bar = nc->navigationBar();
    if (version26()) {
        // From 26 the bar carries copies of the top screen's looks.
        expectColouredLook(bar->standardAppearance(), kBlue, true);
        expectColouredLook(bar->scrollEdgeAppearance(), kBlue, true);
        // Compared by pointer: the bar has its own object, so changing the bar's look later does
        // not alter the one on the screen's item.
        EXPECT_NE(bar->standardAppearance(), s2->navigationItem()->standardAppearance());
    } else {
        // Before 26 the bar's own look stays without a colour. The colour sits on the navigation
        // item and reaches the bar only through its effective appearance.
        EXPECT_FALSE(bar->standardAppearance()->backgroundColor());
    }
    // The effective appearance is the one reading that must agree in both versions, wherever the
    // colour is stored.
    expectColour(bar->effectiveAppearance()->backgroundColor(), kBlue);

    CVXCommands::popAnimated(
        nc, true, [] {}, nullptr);
    advance(UINavigationTransitionDuration);
    if (version26())
        expectColouredLook(bar->standardAppearance(), kRed, true);
    expectColour(bar->effectiveAppearance()->backgroundColor(), kRed);

    // Pop to root and a new stack root: the look of whatever ends up on top.
    for (auto vc : {screen("s3", background("#0000FF")), screen("s4")})
        CVXCommands::push(nc, vc, nullptr, false, nullptr, nullptr);
    // The top screen, s4, has no colour of its own and s3 below it is blue. Red afterwards can
    // therefore come only from s1, now on top again.
    CVXCommands::popToRoot(
        nc, nullptr, false, [](const auto&) {}, nullptr);
    expectColour(bar->effectiveAppearance()->backgroundColor(), kRed);
    auto root = screen("root", background("#0000FF"));
    // Replaces the whole stack, s1 included, so the bar has to turn from red to the new root's
    // blue without any push or pop.
    CVXCommands::setStackChildren(nc, {root}, nullptr, false, nullptr, nullptr);
    expectColouredLook(root->navigationItem()->standardAppearance(), kBlue, version26());
    expectColour(bar->effectiveAppearance()->backgroundColor(), kBlue);
}

TEST_P(TopBar, APushedScreensBackgroundIsInPlaceBeforeThePushFrom26) {
    // Off screen a push happens without appearance calls: only the push itself can
    // dress the incoming screen.
    auto nc = stack("stack", {screen("s1")});
    // The two looks get different colours, so that swapping them, or using one for both, would be
    // noticed.
    auto s2 = screen(
        "s2", {{"topBar",
                {{"background", {{"color", "#0000FF"}}},
                 {"scrollEdgeAppearance", {{"active", true}, {"background", {{"color", "#FF0000"}}}}}}}});
    // Empties the item first, so that whatever is found on it afterwards was put there by the push
    // and not when the screen was built.
    s2->navigationItem()->setStandardAppearance(nullptr);
    s2->navigationItem()->setScrollEdgeAppearance(nullptr);
    nc->pushViewController(s2, false);
    auto item = s2->navigationItem();
    if (!version26()) {
        // Before 26 the push does not dress the incoming screen, so the item stays as empty as it
        // was made above.
        EXPECT_FALSE(item->standardAppearance());
        return;
    }
    expectColouredLook(item->standardAppearance(), kBlue, true);
    expectColouredLook(item->scrollEdgeAppearance(), kRed, true);
    expectColouredLook(nc->navigationBar()->standardAppearance(), kBlue, true);
    expectColouredLook(nc->navigationBar()->scrollEdgeAppearance(), kRed, true);
}

TEST_P(TopBar, TheBackgroundRule) {
    struct Case {
        const char* name;
        UIColorPtr color;
        bool transparent;
        bool translucent;
        UIBarBackgroundConfiguration configuration;
    };
    // Red with an alpha of zero: it is the alpha and not the colour components that has to make it
    // count as clear.
    const auto clear = UIColor::colorWithRed(1, 0, 0, 0);
    // The colour is looked at first, then the transparent flag, then translucency, with opaque as
    // what remains. In the first case translucency is on as well, yet the result is Transparent
    // and not Default.
    const std::vector<Case> cases = {
        {"a clear colour beats translucency", clear, false, true, UIBarBackgroundConfiguration::Transparent},
        {"transparent flag", nullptr, true, false, UIBarBackgroundConfiguration::Transparent},
        {"translucent", nullptr, false, true, UIBarBackgroundConfiguration::Default},
        {"opaque", nullptr, false, false, UIBarBackgroundConfiguration::Opaque},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh appearance for each case, since settings left from the previous one could hide a
        // missing reset. The rule is called directly and needs neither a screen nor a stack.
        auto appearance = std::make_shared<UINavigationBarAppearance>();
        TopBarAppearancePresenter::applyBackgroundToAppearance(appearance, c.color, c.transparent,
                                                               c.translucent);
        EXPECT_EQ(appearance->backgroundConfiguration(), c.configuration);
        // From 26 a transparent look must be completely empty: the colour is set to clear, not
        // left null, and neither an image nor the glass effect may remain.
        if (c.configuration == UIBarBackgroundConfiguration::Transparent && version26()) {
            expectColour(appearance->backgroundColor(), UIColor::clearColor());
            EXPECT_FALSE(appearance->backgroundImage());
            EXPECT_FALSE(appearance->backgroundEffect());
        }
    }
    // Translucency is on here too, and the visible red still wins over it, just as the clear
    // colour did.
    auto red = std::make_shared<UINavigationBarAppearance>();
    TopBarAppearancePresenter::applyBackgroundToAppearance(red, kRed, false, true);
    expectColouredLook(red, kRed, version26());
    if (version26()) {
        // From 26 the coloured look also carries no shadow line under the bar.
        EXPECT_FALSE(red->shadowColor());
        // The image is the colour itself.
        auto image = red->backgroundImage()->CGImage();
        ASSERT_TRUE(image);
        // The image is a single pixel, so its first four bytes are red, green, blue and alpha. The
        // colour 1, 0, 0, 1 has to give 255, 0, 0, 255.
        const auto& pixel = image->data();
        EXPECT_EQ(pixel[0], 255);
        EXPECT_EQ(pixel[1], 0);
        EXPECT_EQ(pixel[2], 0);
        EXPECT_EQ(pixel[3], 255);
    }
}

TEST_P(TopBar, TheScrollEdgeLookFollowsItsOwnColourOnlyWhenActive) {
    struct Case {
        const char* name;
        ScriptValue scrollEdge;
        UIColorPtr expected;
    };
    // The standard colour is red in each case. Blue may show only when the scroll-edge look is
    // active and has a colour; inactive with blue, or active without a colour, both stay red.
    const std::vector<Case> cases = {
        {"inactive", {{"background", {{"color", "#0000FF"}}}}, kRed},
        {"active", {{"active", true}, {"background", {{"color", "#0000FF"}}}}, kBlue},
        {"active without a colour", {{"active", true}}, kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s1 = screen(
            "s1",
            {{"topBar", {{"background", {{"color", "#FF0000"}}}, {"scrollEdgeAppearance", c.scrollEdge}}}});
        show(stack("stack", {s1}));
        expectColouredLook(s1->navigationItem()->scrollEdgeAppearance(), c.expected, version26());
        // Whatever the scroll-edge options say, they must not leak into the standard look.
        expectColouredLook(s1->navigationItem()->standardAppearance(), kRed, version26());
    }
}

TEST_P(TopBar, Borders) {
    struct Case {
        const char* name;
        ScriptValue topBar;
        UIColorPtr shadow;
    };
    // The border is the appearance's shadow colour, and null means no line. With noBorder and blue
    // both set the expected value is null, so the flag is decided before the colour.
    const std::vector<Case> cases = {
        {"default hairline", ScriptValue::object(), UIBarAppearance::defaultShadowColor()},
        {"no border", {{"noBorder", true}}, nullptr},
        {"border colour", {{"borderColor", "#0000FF"}}, kBlue},
        {"no border wins over a colour", {{"noBorder", true}, {"borderColor", "#0000FF"}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s1 = screen("s1", {{"topBar", c.topBar}});
        show(stack("stack", {s1}));
        expectColour(s1->navigationItem()->standardAppearance()->shadowColor(), c.shadow);
    }

    // A merge of the scroll-edge border colour waits for the next refresh of that border.
    auto s1 = screen("s1", {{"topBar", {{"scrollEdgeAppearance", {{"noBorder", true}}}}}});
    auto nc = show(stack("stack", {s1}));
    // The pointer is kept across both merges, so the checks hold only if the merges change this
    // very object and do not put a new one on the item.
    auto scrollEdge = s1->navigationItem()->scrollEdgeAppearance();
    EXPECT_FALSE(scrollEdge->shadowColor());
    LayoutProtocol::mergeOptions(
        s1,
        CVXNavigationOptions::create({{"topBar", {{"scrollEdgeAppearance", {{"borderColor", "#0000FF"}}}}}}));
    // The new border colour is stored by the merge but not yet drawn, as noBorder is still set.
    EXPECT_FALSE(scrollEdge->shadowColor());
    LayoutProtocol::mergeOptions(
        s1, CVXNavigationOptions::create({{"topBar", {{"scrollEdgeAppearance", {{"noBorder", false}}}}}}));
    // The second merge names no colour. The blue comes from the first one, which shows that merged
    // options add up.
    expectColour(scrollEdge->shadowColor(), kBlue);
}

TEST_P(TopBar, TitleAttributesAreCentredAndTruncatedLargeTitlesAreNot) {
    auto s1 = screen(
        "s1", {{"topBar",
                {{"title",
                  {{"text", "Inbox"}, {"fontFamily", "DejaVu Sans"}, {"fontSize", 20}, {"color", "#FF0000"}}},
                 {"largeTitle", {{"fontSize", 30}, {"color", "#0000FF"}}}}}});
    auto nc = show(stack("stack", {s1}));
    for (auto appearance :
         {s1->navigationItem()->standardAppearance(), s1->navigationItem()->scrollEdgeAppearance()}) {
        // Standard and scroll-edge looks must carry the same title attributes, or the title would
        // change while the content scrolls.
        const auto& title = appearance->titleTextAttributes();
        ASSERT_TRUE(title.font());
        EXPECT_EQ(title.font()->familyName(), "DejaVu Sans");
        EXPECT_EQ(title.font()->pointSize(), 20);
        expectColour(title.foregroundColor(), kRed);
        ASSERT_TRUE(title.paragraphStyle());
        EXPECT_EQ(title.paragraphStyle()->alignment(), NSTextAlignment::Center);
        // A title too long for the bar loses its end and not its middle or start.
        EXPECT_EQ(title.paragraphStyle()->lineBreakMode(), NSLineBreakMode::ByTruncatingTail);

        const auto& large = appearance->largeTitleTextAttributes();
        ASSERT_TRUE(large.font());
        EXPECT_EQ(large.font()->pointSize(), 30);
        expectColour(large.foregroundColor(), kBlue);
        ASSERT_TRUE(large.paragraphStyle());
        // Only the alignment is compared, against centred: the large title must not pick up the
        // paragraph style of the normal one.
        EXPECT_NE(large.paragraphStyle()->alignment(), NSTextAlignment::Center);
    }

    // A merge of the large title's weight alone leaves the large title alone; a merge of
    // the title text rebuilds the title attributes from the resolved options.
    auto appearance = s1->navigationItem()->standardAppearance();
    // A copy taken by value, so the comparison after the merge is with the attributes as they were
    // and not with themselves.
    auto large = appearance->largeTitleTextAttributes();
    LayoutProtocol::mergeOptions(
        s1, CVXNavigationOptions::create({{"topBar", {{"largeTitle", {{"fontWeight", "bold"}}}}}}));
    EXPECT_EQ(appearance->largeTitleTextAttributes(), large);
    // Wiped by hand, so that any attributes found after the merge must have been built again.
    appearance->setTitleTextAttributes({});
    LayoutProtocol::mergeOptions(
        s1, CVXNavigationOptions::create({{"topBar", {{"title", {{"text", "Outbox"}}}}}}));
    ASSERT_TRUE(appearance->titleTextAttributes().font());
    // The merge carried nothing but a text. The size of 20 and the red come from the screen's
    // first options, so the rebuild has to use the merged whole and not the change alone.
    EXPECT_EQ(appearance->titleTextAttributes().font()->pointSize(), 20);
    expectColour(appearance->titleTextAttributes().foregroundColor(), kRed);
}

TEST_P(TopBar, TheBackButtonIsBuiltOnTheScreenBelow) {
    struct Case {
        const char* name;
        ScriptValue lowerOptions;
        ScriptValue backButtonOptions;
        // Whether an item is expected at all; the title is compared only when there is one.
        bool item;
        std::string title;
    };
    const ScriptValue inbox = {{"topBar", {{"title", {{"text", "Inbox"}}}}}};
    // Visibility or a test ID alone is no reason to build an item. A colour is, and the item then
    // borrows the lower screen's title, "Inbox". A title of its own comes before the borrowed one,
    // giving "Back".
    const std::vector<Case> cases = {
        {"only visible", inbox, {{"visible", false}}, false, ""},
        {"only a test id", inbox, {{"testID", "back"}}, false, ""},
        {"showTitle false", inbox, {{"showTitle", false}}, true, ""},
        {"the lower screen's title", inbox, {{"color", "#FF0000"}}, true, "Inbox"},
        {"an untitled lower screen", ScriptValue::object(), {{"color", "#FF0000"}}, true, ""},
        {"its own title", inbox, {{"title", "Back"}}, true, "Back"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s1 = screen("s1", c.lowerOptions);
        auto nc = show(stack("stack", {s1}));
        CVXCommands::push(nc, screen("s2", backButton(c.backButtonOptions)), nullptr, false, nullptr,
                          nullptr);
        // Read from s1, the lower screen, although the options were given to s2. The push is not
        // animated, so the item is there without advancing the clock.
        auto item = s1->navigationItem()->backBarButtonItem();
        EXPECT_EQ(item != nullptr, c.item);
        if (item)
            EXPECT_EQ(item->title(), c.title);
    }
}

TEST_P(TopBar, BackButtonDisplayModesFontsAndIcons) {
    struct Mode {
        const char* displayMode;
        UINavigationItemBackButtonDisplayMode mode;
    };
    // An unknown word such as "other" falls back to the default mode and is not treated as an
    // error.
    for (const auto& m : std::vector<Mode>{{"minimal", UINavigationItemBackButtonDisplayMode::Minimal},
                                           {"generic", UINavigationItemBackButtonDisplayMode::Generic},
                                           {"other", UINavigationItemBackButtonDisplayMode::Default}}) {
        SCOPED_TRACE(m.displayMode);
        auto s1 = screen("s1", {{"topBar", {{"title", {{"text", "Inbox"}}}}}});
        auto nc = show(stack("stack", {s1}));
        CVXCommands::push(nc, screen("s2", backButton({{"displayMode", m.displayMode}})), nullptr, false,
                          nullptr, nullptr);
        // A display mode alone builds no item. The mode and the lower screen's title are set
        // directly on its navigation item instead.
        EXPECT_FALSE(s1->navigationItem()->backBarButtonItem());
        EXPECT_EQ(s1->navigationItem()->backButtonDisplayMode(), m.mode);
        EXPECT_EQ(s1->navigationItem()->backButtonTitle(), "Inbox");
    }

    auto s1 = screen("s1");
    auto nc = show(stack("stack", {s1}));
    CVXCommands::push(
        nc,
        screen(
            "s2",
            backButton({{"fontFamily", "DejaVu Sans"}, {"color", "#FF0000"}, {"sfSymbol", "chevron.left"}})),
        nullptr, false, nullptr, nullptr);
    auto item = s1->navigationItem()->backBarButtonItem();
    ASSERT_TRUE(item);
    // Bar button attributes are kept per state, so the font has to be set for highlighted too, or
    // the text would change when pressed.
    for (auto state : {UIControlStateNormal, UIControlStateHighlighted}) {
        auto font = item->titleTextAttributesForState(state).font();
        ASSERT_TRUE(font);
        // No size was given with the family, so 17 points is the fallback.
        EXPECT_EQ(font->pointSize(), 17);
        EXPECT_EQ(font->familyName(), "DejaVu Sans");
    }
    expectColour(item->tintColor(), kRed);
    // The symbol, drawn in the colour, is the back indicator of the top screen's looks.
    auto indicator = nc->topViewController()->navigationItem()->standardAppearance()->backIndicatorImage();
    ASSERT_TRUE(indicator);
    // Always original keeps the colour the symbol was drawn in; a template image would be drawn in
    // the tint colour instead.
    EXPECT_EQ(indicator->renderingMode(), UIImageRenderingMode::AlwaysOriginal);
    // Compared by pointer: the mask on the scroll-edge look is the same image as the indicator on
    // the standard look, so both looks agree.
    EXPECT_EQ(
        nc->topViewController()->navigationItem()->scrollEdgeAppearance()->backIndicatorTransitionMaskImage(),
        indicator);
}

// The exception to the rule that the item belongs to the screen below: a root has no such screen,
// so its own item takes the button.
TEST_P(TopBar, OnAStackOfOneTheBackButtonGoesOnTheScreensOwnItem) {
    auto s1 = screen("s1", backButton({{"title", "Back"}}));
    show(stack("stack", {s1}));
    ASSERT_TRUE(s1->navigationItem()->backBarButtonItem());
    EXPECT_EQ(s1->navigationItem()->backBarButtonItem()->title(), "Back");
}

TEST_P(TopBar, TheTopScreensBackButtonTestIdOnceItAppeared) {
    auto nc = show(stack("stack", {screen("s1")}));
    CVXCommands::push(nc, screen("s2", backButton({{"testID", "back"}})), nullptr, true, nullptr, nullptr);
    // The first step finishes the animated push. The identifier is looked for only after a further
    // 0.2 seconds, once the screen has appeared.
    advance(UINavigationTransitionDuration);
    advance(0.2);
    // A test ID alone builds no back item on the lower screen, so the identifier has to be found
    // on the view the bar itself shows.
    auto view = nc->navigationBar()->backButtonView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->accessibilityIdentifier(), "back");
}
