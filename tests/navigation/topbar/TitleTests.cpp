/*
 * Checks how a screen's title area comes out of its options: stacked title and subtitle labels,
 * the text attributes behind them, hosted title components, and what a merge rebuilds or leaves
 * alone. The tests enter at different depths. Some call the title view helper, the attribute
 * creator or the holder view directly, one drives the title presenter with a ready block, and
 * others push whole screens and read the navigation item. Results that depend on layout, rendering
 * or the run loop need that step forced or waited for before they are read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "navigation/options/CVXTopBarOptions.h"
#include "navigation/topbar/CVXCustomTitleView.h"
#include "navigation/topbar/CVXFontAttributesCreator.h"
#include "navigation/topbar/CVXReactTitleView.h"
#include "navigation/topbar/CVXTitleViewHelper.h"
#include "navigation/topbar/TopBarTitlePresenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/NSParagraphStyle.h"
#include "platform/uikit/UINavigationItem.h"
#include "tests/navigation/screens/ScreenFixture.h"

namespace {

// Takes the inside of the top bar map, so keys start at title, subtitle or testID. The screens and
// merges further down wrap the same keys in an outer topBar entry.
std::shared_ptr<CVXTopBarOptions> topBar(const ScriptValue& map) {
    return CVXTopBarOptions::create(map);
}

// What a label that shows the text in the font measures, rounded up as labels do.
CGSize measured(const std::string& text, double fontSize) {
    // Only the size is given; family, weight and colour are left out. The result therefore fits
    // only labels whose options set neither a family nor a weight.
    NSAttributedString string(text, CVXFontAttributesCreator::createWithFontFamily(
                                        std::nullopt, fontSize, std::nullopt, nullptr, true));
    CGSize size = string.size();
    // Width and height are rounded separately, so 30.2 by 16.7 becomes 31 by 17. The frame checks
    // compare for equality and would fail on the raw fractions.
    return {std::ceil(size.width), std::ceil(size.height)};
}

}  // namespace

using Titles = ScreenFixture;

// The options name no font sizes, so the defaults apply: 16 points for the title and 12 for the
// subtitle, the same sizes later passed to measured.
TEST_F(Titles, TitleAndSubtitleAreMeasuredAndStackedInTheMiddle) {
    auto screen = makeScreen("s1");
    auto nav = UINavigationController::create(screen);
    show(nav);
    auto options = topBar({{"title", {{"text", "A much longer title"}}}, {"subtitle", {{"text", "sub"}}}});
    CVXTitleViewHelper helper(options->title, options->subtitle, options->testID, screen);
    helper.setup();

    auto view = helper.titleView();
    ASSERT_TRUE(view);
    EXPECT_EQ(screen->navigationItem()->titleView(), view);
    auto title = view->titleLabel();
    auto subtitle = view->subtitleLabel();
    ASSERT_TRUE(title && subtitle);
    EXPECT_EQ(title->attributedText()->attributesAtIndex(0).font()->pointSize(), 16);
    EXPECT_EQ(subtitle->attributedText()->attributesAtIndex(0).font()->pointSize(), 12);

    const CGSize titleSize = measured("A much longer title", 16);
    const CGSize subtitleSize = measured("sub", 12);
    // Guards the premise of the width checks: the view should take the title's width only because
    // the title is the wider label.
    ASSERT_GT(titleSize.width, subtitleSize.width);
    EXPECT_EQ(view->frame(), CGRectMake(0, 0, titleSize.width, 44))
        << "as wide as the wider label, as high as the bar";
    EXPECT_EQ(title->frame().size.width, titleSize.width);
    EXPECT_EQ(subtitle->frame().size.width, titleSize.width) << "each label spans the title view";

    // Widths are already right after setup, while the vertical positions are checked only after a
    // layout pass. Marking the view first matters, because layoutIfNeeded does nothing on a view
    // that needs no layout.
    view->setNeedsLayout();
    view->layoutIfNeeded();
    // The two labels are centred as one block. With heights of 20 and 14 the top is (44 - 34) *
    // 0.5 = 5, so the title starts at 5 and the subtitle at 25.
    const CGFloat top = (44 - (titleSize.height + subtitleSize.height)) * 0.5;
    EXPECT_EQ(title->frame(), CGRectMake(0, top, titleSize.width, titleSize.height));
    EXPECT_EQ(subtitle->frame(), CGRectMake(0, top + titleSize.height, titleSize.width, subtitleSize.height));
    EXPECT_GT(titleSize.height, subtitleSize.height) << "the fonts' own metrics";
}

TEST_F(Titles, ASubtitleAloneIsStackedAsIfTheTitleWereEmpty) {
    auto screen = makeScreen("s1");
    auto nav = UINavigationController::create(screen);
    show(nav);
    auto options = topBar({{"subtitle", {{"text", "only"}, {"fontSize", 14}}}});
    CVXTitleViewHelper helper(options->title, options->subtitle, options->testID, screen);
    helper.setup();
    auto view = helper.titleView();
    // The missing title gets no label at all, not one without text, and it adds nothing to the
    // height of the stack.
    EXPECT_FALSE(view->titleLabel());
    ASSERT_TRUE(view->subtitleLabel());
    EXPECT_EQ(view->subviews().size(), 1u);
    view->setNeedsLayout();
    view->layoutIfNeeded();
    // With the title's height counted as zero, a label 17 high would sit at (44 - 17) * 0.5 =
    // 13.5.
    const CGSize size = measured("only", 14);
    EXPECT_EQ(view->subtitleLabel()->frame(),
              CGRectMake(0, (44 - size.height) * 0.5, size.width, size.height));
}

TEST_F(Titles, TestIdsAndColoursReachTheLabels) {
    auto screen = makeScreen("s1");
    // The test ID is a script value and not a string, so that null can be passed as well.
    struct Case {
        ScriptValue testID;
        std::string titleId, subtitleId;
    };
    for (const Case& c :
         std::vector<Case>{{"bar", "bar.title", "bar.subtitle"}, {"", "", ""}, {nullptr, "", ""}}) {
        // Each label derives its own identifier from the one test ID, as "bar" gives "bar.title"
        // and "bar.subtitle". The colour number holds alpha, red, green and blue from the top byte
        // down, so 0xFFFF0000 must come back as opaque red.
        auto options = topBar({{"testID", c.testID},
                               {"title", {{"text", "T"}, {"color", 0xFFFF0000u}}},
                               {"subtitle", {{"text", "S"}}}});
        CVXTitleViewHelper helper(options->title, options->subtitle, options->testID, screen);
        helper.setup();
        EXPECT_EQ(helper.titleView()->titleLabel()->accessibilityIdentifier(), c.titleId);
        EXPECT_EQ(helper.titleView()->subtitleLabel()->accessibilityIdentifier(), c.subtitleId);
        EXPECT_TRUE(
            helper.titleView()->titleLabel()->textColor()->isEqual(UIColor::colorWithRed(1, 0, 0, 1)));
        EXPECT_EQ(helper.titleView()->subtitleLabel()->textAlignment(), NSTextAlignment::Center);

        // Recolouring after setup has to reach the attributed text the label already shows, so the
        // colour is read back from the attributes of the first character.
        helper.setSubtitleColor(UIColor::colorWithRed(0, 0, 1, 1));
        auto colour =
            helper.titleView()->subtitleLabel()->attributedText()->attributesAtIndex(0).foregroundColor();
        EXPECT_TRUE(colour->isEqual(UIColor::colorWithRed(0, 0, 1, 1)));
    }
}

TEST_F(Titles, FontAttributesFallBackOnlyWhenNothingIsGiven) {
    auto plain = CVXFontAttributesCreator::createWithFontFamily(std::nullopt, std::nullopt, std::nullopt,
                                                                nullptr, false);
    // With nothing given the creator falls back to 17 points, sets no colour at all, and leaves
    // the alignment natural because the last argument is false.
    EXPECT_EQ(plain.font()->pointSize(), 17);
    EXPECT_FALSE(plain.foregroundColor());
    EXPECT_EQ(plain.paragraphStyle()->alignment(), NSTextAlignment::Natural);

    // This dictionary is the starting point for both calls below; 23 points is far from the
    // fallback of 17, so a kept font cannot be mistaken for a default one.
    NSStringAttributes existing;
    existing.setObject(UIFont::boldSystemFontOfSize(23), NSFontAttributeName);
    existing.setObject(UIColor::redColor(), NSForegroundColorAttributeName);
    auto kept = CVXFontAttributesCreator::createFromDictionary(existing, std::nullopt, std::nullopt,
                                                               std::nullopt, nullptr, true);
    EXPECT_EQ(kept.font()->pointSize(), 23);
    EXPECT_FALSE(kept.foregroundColor()) << "a null colour removes the entry";
    EXPECT_EQ(kept.paragraphStyle()->alignment(), NSTextAlignment::Center);

    // A given size replaces the old one, 23 becoming 9, and the weight arrives as a word. The
    // weight is only compared with regular, so the check does not depend on the exact value chosen
    // for bold.
    auto sized = CVXFontAttributesCreator::createFromDictionary(existing, std::nullopt, 9.0, "bold",
                                                                UIColor::blueColor(), false);
    EXPECT_EQ(sized.font()->pointSize(), 9);
    EXPECT_GT(sized.font()->weight(), UIFontWeightRegular);
    EXPECT_TRUE(sized.foregroundColor()->isEqual(UIColor::blueColor()));
}

TEST_F(Titles, ATitleComponentHoldsThePresentationBackUnlessToldNot) {
    auto screen = makeScreen("s1");
    // Binding comes before rendering, since the presenter puts the title view on the navigation
    // item of the bound screen.
    auto keep = std::make_shared<TopBarTitlePresenter>(registry, nullptr);
    keep->bindViewController(screen);

    // A counter and not a flag, so a block that ran twice would show: each call to
    // renderComponents below must add exactly one.
    int ready = 0;
    auto waiting = topBar({{"title", {{"component", {{"name", "Title"}, {"componentId", "t1"}}}}}});
    keep->renderComponents(waiting, [&] { ++ready; });
    // The block is still held back although the title view is already on the navigation item.
    // Waiting for the render is the default here, as the options say nothing about it.
    EXPECT_EQ(ready, 0);
    ASSERT_TRUE(keep->customTitleView());
    EXPECT_EQ(keep->customTitleView()->componentType(), "TopBarTitle");
    EXPECT_EQ(screen->navigationItem()->titleView(), keep->customTitleView());
    ASSERT_TRUE(waitFor([&] { return ready == 1; }));

    // The component exists: at once.
    keep->renderComponents(waiting, [&] { ++ready; });
    EXPECT_EQ(ready, 2);

    // The new id t2 is essential. With t1 the component would already exist and the block would
    // run at once whatever waitForRender said.
    auto notWaiting = topBar(
        {{"title", {{"component", {{"name", "Title"}, {"componentId", "t2"}, {"waitForRender", false}}}}}});
    keep->renderComponents(notWaiting, [&] { ++ready; });
    EXPECT_EQ(ready, 3);
    // Not yet mounted, which proves that the block ran ahead of the rendering and not after a fast
    // one.
    EXPECT_FALSE(keep->customTitleView()->isMounted());

    // No component: the block runs and a shown title view leaves the bar.
    auto titleView = keep->customTitleView();
    // Gives the title view a superview to leave. Without it the last check would pass even if
    // nothing had removed the view.
    auto holder = UIView::create();
    holder->addSubview(titleView);
    keep->renderComponents(topBar({{"title", {{"text", "x"}}}}), [&] { ++ready; });
    EXPECT_EQ(ready, 4);
    EXPECT_FALSE(titleView->superview());
}

TEST_F(Titles, TheTitleFollowsTheOptionsAndTheirMerges) {
    // A component and a subtitle: the component shows, no subtitle is built.
    auto both = makeScreen("s1", {{"topBar",
                                   {{"title", {{"component", {{"name", "Title"}, {"componentId", "t1"}}}}},
                                    {"subtitle", {{"text", "sub"}}}}}});
    auto nav = UINavigationController::create(both);
    show(nav);
    auto titlePresenter = presenterOf(both)->topBarTitlePresenter();
    EXPECT_TRUE(std::dynamic_pointer_cast<CVXReactTitleView>(both->navigationItem()->titleView()));
    EXPECT_FALSE(titlePresenter->titleViewHelper());
    // The component has to be reported as appeared before the merge, so that the disappear line
    // expected later belongs to a title that was really on screen.
    ASSERT_TRUE(waitForLine("CVX.ComponentDidAppear t1"));

    // A merged title text removes the component.
    both->mergeOptions(options({{"topBar", {{"title", {{"text", "Plain"}}}}}}));
    // Without the component there is no custom view left, and the text goes to the navigation
    // item's own title.
    EXPECT_FALSE(both->navigationItem()->titleView());
    EXPECT_FALSE(titlePresenter->customTitleView());
    EXPECT_EQ(both->navigationItem()->title(), "Plain");
    EXPECT_TRUE(waitForLine("CVX.ComponentDidDisappear t1"));

    // A subtitle under a large title: nothing is built.
    auto large = makeScreen(
        "s2", {{"topBar", {{"largeTitle", {{"visible", true}}}, {"subtitle", {{"text", "sub"}}}}}});
    nav->pushViewController(large, false);
    EXPECT_FALSE(large->navigationItem()->titleView());

    // A subtitle colour merge recolours what is there and builds nothing.
    auto subtitled =
        makeScreen("s3", {{"topBar", {{"title", {{"text", "T"}}}, {"subtitle", {{"text", "S"}}}}}});
    nav->pushViewController(subtitled, false);
    auto helper = presenterOf(subtitled)->topBarTitlePresenter()->titleViewHelper();
    ASSERT_TRUE(helper);
    // Kept for comparison by pointer: the same view afterwards means it was recoloured in place, a
    // different one means it was rebuilt.
    auto titleView = helper->titleView();
    subtitled->mergeOptions(options({{"topBar", {{"subtitle", {{"color", 0xFF00FF00u}}}}}}));
    EXPECT_EQ(presenterOf(subtitled)->topBarTitlePresenter()->titleViewHelper(), helper);
    EXPECT_EQ(subtitled->navigationItem()->titleView(), titleView);
    EXPECT_TRUE(titleView->subtitleLabel()->textColor()->isEqual(UIColor::colorWithRed(0, 1, 0, 1)));
    // A subtitle text merge builds a new one.
    subtitled->mergeOptions(options({{"topBar", {{"subtitle", {{"text", "new"}}}}}}));
    // The old view is still held by titleView, so its address cannot have been reused and a
    // different pointer really is a new view.
    EXPECT_NE(subtitled->navigationItem()->titleView(), titleView);
}

TEST_F(Titles, TheQueuedRelayoutOfAScreenThatHasGoneDoesNothing) {
    auto root = makeScreen("root");
    auto nav = UINavigationController::create(root);
    show(nav);
    // Declared outside the block so that it outlives the strong pointer and can tell whether
    // anything else still holds the screen.
    std::weak_ptr<UIViewController> released;
    {
        auto screen = makeScreen(
            "s1", {{"topBar", {{"title", {{"component", {{"name", "Title"}, {"componentId", "t1"}}}}}}}});
        nav->pushViewController(screen, false);
        ASSERT_TRUE(std::dynamic_pointer_cast<CVXReactTitleView>(screen->navigationItem()->titleView()));
        nav->popViewControllerAnimated(false);
        released = screen;
    }
    // Must come before the run loop runs. Running the pending work first would drop the queued
    // block, and with it any strong reference to the screen that this check is meant to notice.
    EXPECT_TRUE(released.expired()) << "the queued relayout keeps the screen";
    // Now the queued relayout runs with its screen gone. It must neither bring the screen back nor
    // put a title view on the root.
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_EQ(nav->viewControllers(), std::vector<UIViewControllerPtr>{root});
    EXPECT_FALSE(root->navigationItem()->titleView());
}

TEST_F(Titles, AFillingHolderPassesItsOriginToTheHostedView) {
    auto options = CVXComponentOptions::create({{"name", "Title"}, {"componentId", "bg"}});
    auto hosted =
        registry->createComponentIfNotExists(*options, "stack", CVXComponentTypeBackground, nullptr);
    auto holder = CVXCustomTitleView::create(CGRectMake(10, 20, 300, 44), hosted, "fill");
    EXPECT_EQ(holder->alignment(), "fill");
    // A filling holder accepts whatever size it is offered: 50 by 60 comes back unchanged although
    // its own frame is 300 by 44.
    EXPECT_EQ(holder->sizeThatFits(CGSizeMake(50, 60)), CGSizeMake(50, 60));
    EXPECT_EQ(hosted->sizeFlexibility(), 0);
    holder->setNeedsLayout();
    holder->layoutIfNeeded();
    // The hosted view receives the holder's frame and not its bounds, so its origin is 10, 20 and
    // not 0, 0.
    EXPECT_EQ(hosted->frame(), CGRectMake(10, 20, 300, 44));

    // A holder can also be built with no hosted view.
    auto centred = CVXCustomTitleView::create(CGRectMake(0, 0, 300, 44), nullptr, "");
    EXPECT_EQ(centred->alignment(), "center");
}
