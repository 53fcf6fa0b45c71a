/*
 * Checks labels, buttons, controls, scroll views and the text dump of a view tree through their
 * public calls. Each test builds its own objects, changes them step by step and reads the result
 * back, so the order of the lines within a test matters: later expectations rest on state and
 * sizes left by earlier steps. Callbacks are recorded as strings in a vector, which lets one
 * comparison check both which calls came and their order. The main run loop is shared state and is
 * run by hand where a callback comes later than the call that causes it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/NSMutableAttributedString.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIMenu.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UIViewDump.h"
#include "platform/uikit/UIVisualEffectView.h"

namespace {

TEST(UILabel, SizeComesFromTheTextAndTheFontsMetrics) {
    auto label = UILabel::create();
    // A label with no text takes no room, not even the height of an empty line.
    EXPECT_EQ(label->sizeThatFits({1000, 1000}), CGSizeZero);
    label->setText("Hello");
    CGSize shortSize = label->sizeThatFits({1000, 1000});
    label->setText("Hello, a much longer line");
    CGSize longSize = label->sizeThatFits({1000, 1000});
    EXPECT_GT(longSize.width, shortSize.width);
    EXPECT_EQ(longSize.height, shortSize.height);
    // The height is the font's line height rounded up to a whole point, which also shows that a
    // new label uses the 17-point system font.
    EXPECT_EQ(shortSize.height, std::ceil(UIFont::systemFontOfSize(17)->lineHeight()));
    label->setFont(UIFont::systemFontOfSize(34));
    // Twice the font size gives a little less than twice the height, because each height is
    // rounded up separately. With a line height of 20.3 the two heights would be 21 and 41, a
    // ratio of 1.95.
    EXPECT_GT(label->sizeThatFits({1000, 1000}).height, 1.9 * shortSize.height);
    label->setFont(nullptr);  // back to the system font

    // One line ignores the width; more lines wrap to it; numberOfLines caps them.
    const std::string text = "one two three four five six seven eight nine ten eleven twelve";
    label->setText(text);
    CGSize oneLine = label->sizeThatFits({100, 1000});
    EXPECT_GT(oneLine.width, 100);
    label->setNumberOfLines(0);
    CGSize wrapped = label->sizeThatFits({100, 1000});
    EXPECT_LE(wrapped.width, 100);
    // At least four lines are needed. The wrapped height may be rounded once for the whole block
    // while shortSize was rounded for one line, so four lines can fall short of four rounded
    // heights by almost 4 points.
    EXPECT_GE(wrapped.height, 4 * shortSize.height - 4);
    label->setNumberOfLines(2);
    // Two lines can lose up to a point each to the same rounding, hence the tolerance of 2.
    EXPECT_NEAR(label->sizeThatFits({100, 1000}).height, 2 * shortSize.height, 2);

    label->setNumberOfLines(1);
    label->setFrame({0, 0, 10, 10});
    // The 10-point frame does not limit the result: with one line set again, the fitted size is
    // the oneLine measured above.
    label->sizeToFit();
    EXPECT_EQ(label->frame().size, oneLine);
    EXPECT_EQ(label->intrinsicContentSize(), oneLine);
}

TEST(UILabel, TextAndAttributedTextStayInStep) {
    auto label = UILabel::create();
    // A label that was never given text reports no value, which is different from the empty string
    // set below.
    EXPECT_EQ(label->text(), std::nullopt);
    EXPECT_EQ(label->attributedText(), nullptr);
    label->setText("");
    EXPECT_EQ(label->text(), "");

    auto big = UIFont::boldSystemFontOfSize(30);
    NSMutableAttributedString styled("Big and plain");
    // The range is a location and a length, so {0, 3} covers "Big". Index 5 below falls in "and",
    // outside the styled run.
    styled.addAttribute(NSFontAttributeName, big, {0, 3});
    label->setAttributedText(styled.copy());
    EXPECT_EQ(label->text(), "Big and plain");
    auto shown = label->attributedText();
    EXPECT_TRUE(shown->attributesAtIndex(0).font()->isEqual(big));
    // Runs without a font or colour take the label's.
    EXPECT_TRUE(shown->attributesAtIndex(5).font()->isEqual(label->font()));
    EXPECT_TRUE(shown->attributesAtIndex(5).foregroundColor()->isEqual(UIColor::labelColor()));
    // The bold run at index 0 has a font of its own but no colour, so it still follows the label's
    // new text colour. The attributed text is fetched again to see the change.
    label->setTextColor(UIColor::redColor());
    EXPECT_TRUE(
        label->attributedText()->attributesAtIndex(0).foregroundColor()->isEqual(UIColor::redColor()));
    // Setting plain text discards the earlier styling: index 0 was bold at 30 points and now has
    // the label's font.
    label->setText("plain");
    EXPECT_TRUE(label->attributedText()->attributesAtIndex(0).font()->isEqual(label->font()));
}

TEST(UIButton, ValuesPerStateFallBackToNormal) {
    auto button = UIButton::buttonWithType(UIButtonType::System);
    button->setTitle("Save", UIControlStateNormal);
    button->setTitle("Saving", UIControlStateHighlighted);
    // No colour is set for the normal state, so that the tint can be seen to supply it further
    // down.
    button->setTitleColor(UIColor::redColor(), UIControlStateSelected);
    auto image = UIImage::systemImageNamed("star");
    auto filled = UIImage::systemImageNamed("star.fill");
    button->setImage(image, UIControlStateNormal);
    button->setImage(filled, UIControlStateSelected);

    EXPECT_EQ(button->currentTitle(), "Save");
    EXPECT_EQ(button->titleLabel()->text(), "Save");
    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitle(), "Saving");
    EXPECT_EQ(button->titleLabel()->text(), "Saving");
    button->setHighlighted(false);
    button->setSelected(true);
    EXPECT_EQ(button->currentImage(), filled);
    EXPECT_TRUE(button->currentTitleColor()->isEqual(UIColor::redColor()));
    // Selected and highlighted: the selected value, then the normal one.
    button->setHighlighted(true);
    EXPECT_EQ(button->currentImage(), filled);
    // "Saving" is stored for highlighted alone and is not used while the button is also selected.
    // Selected has no title, so the lookup goes on to the normal one.
    EXPECT_EQ(button->currentTitle(), "Save");
    // Both flags are cleared first, so that the state compared below is exactly disabled with no
    // other bit set.
    button->setSelected(false);
    button->setHighlighted(false);
    button->setEnabled(false);
    EXPECT_EQ(button->state(), UIControlStateDisabled);
    EXPECT_EQ(button->currentImage(), image);
    // No disabled colour was set; the grey is the button's own default. The image has no such
    // default and falls back to the normal one.
    EXPECT_TRUE(button->currentTitleColor()->isEqual(UIColor::systemGrayColor()));

    button->setEnabled(true);
    button->setTintColor(UIColor::greenColor());
    EXPECT_TRUE(button->currentTitleColor()->isEqual(UIColor::greenColor()));
    CGSize size = button->sizeThatFits(CGSizeZero);
    // This is a lower bound, as the image and the title lie side by side and the button may add
    // spacing.
    EXPECT_GE(size.width, image->size().width + button->titleLabel()->sizeThatFits(CGSizeZero).width);
}

TEST(UIControl, TargetsAndActionsRunForTheirEvents) {
    auto control = UIControl::create({0, 0, 10, 10});
    std::vector<std::string> calls;
    size_t token =
        control->addTarget([&](UIControl&) { calls.push_back("up"); }, UIControlEventTouchUpInside);
    control->addTarget([&](UIControl&) { calls.push_back("changed"); }, UIControlEventValueChanged);
    auto action = UIAction::actionWithTitle(
        "", nullptr, [&](const std::shared_ptr<UIAction>&) { calls.push_back("action"); });
    control->addAction(action, UIControlEventTouchUpInside);
    control->sendActionsForControlEvents(UIControlEventTouchUpInside);
    // One send may carry several events. Nothing is registered for touch down, so this adds
    // "changed" once and nothing else.
    control->sendActionsForControlEvents(UIControlEventValueChanged | UIControlEventTouchDown);
    EXPECT_EQ(calls, (std::vector<std::string>{"up", "action", "changed"}));
    // Closures cannot be compared, so a target is removed by the token it was given, while an
    // action is removed by the object itself.
    control->removeTarget(token);
    control->removeAction(action);
    calls.clear();
    control->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_TRUE(calls.empty());
    // The touch bit disappears with its last handler; the value-changed target was not removed and
    // still counts.
    EXPECT_EQ(control->allControlEvents(), UIControlEventValueChanged);
}

// Writes each callback down as a string, with the vertical offset cut to a whole number, so that
// 120 gives "scroll 120".
struct ScrollRecorder : UIScrollViewDelegate {
    std::vector<std::string> calls;
    void scrollViewDidScroll(UIScrollView& s) override {
        calls.push_back("scroll " + std::to_string((int)s.contentOffset().y));
    }
    void scrollViewDidEndDecelerating(UIScrollView&) override { calls.push_back("end decelerating"); }
    void scrollViewDidEndScrollingAnimation(UIScrollView&) override { calls.push_back("end animation"); }
};

TEST(UIScrollView, OffsetIsTheBoundsOriginAndInsetsFollowTheSafeArea) {
    auto scroll = UIScrollView::create({0, 0, 300, 500});
    auto recorder = std::make_shared<ScrollRecorder>();
    scroll->setDelegate(recorder);
    scroll->setContentSize({300, 2000});
    scroll->setContentOffset({0, 120});
    EXPECT_EQ(scroll->bounds().origin, CGPointMake(0, 120));
    scroll->beginDecelerating();
    // The offset is the one already set, so this adds "end decelerating" to the record but no
    // second "scroll 120".
    scroll->setContentOffset(scroll->contentOffset(), false);  // stops the momentum
    EXPECT_FALSE(scroll->isDecelerating());
    scroll->setContentOffset({0, 300}, true);
    // The end of the animated scroll is reported from the run loop, after the offset has changed.
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_EQ(recorder->calls,
              (std::vector<std::string>{"scroll 120", "end decelerating", "scroll 300", "end animation"}));

    scroll->setContentInset({10, 0, 20, 0});
    scroll->setAdditionalSafeAreaInsets({44, 5, 34, 5});
    // The content inset and the safe area add up side by side: 10 + 44 on top, 20 + 34 at the
    // bottom, 0 + 5 left and right.
    EXPECT_EQ(scroll->adjustedContentInset(), UIEdgeInsetsMake(54, 5, 54, 5));
    scroll->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::ScrollableAxes);
    // The content is 300 wide in a view of 300 but 2000 high in a view of 500, so the 5-point side
    // insets are dropped.
    EXPECT_EQ(scroll->adjustedContentInset(),
              UIEdgeInsetsMake(54, 0, 54, 0));  // only the vertical axis scrolls
    scroll->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::Never);
    EXPECT_EQ(scroll->adjustedContentInset(), scroll->contentInset());
}

TEST(UIViewDump, CompactTreeWithOnlyWhatIsNotDefault) {
    auto root = UIView::create({0, 0, 390, 844});
    root->setAccessibilityIdentifier("root");
    auto label = UILabel::create({16, 100.5, 120, 21});
    label->setText("Say \"hi\"\nthere");
    auto hidden = UIView::create({0, 0, 10, 10});
    hidden->setHidden(true);
    hidden->setAlpha(0.5);
    hidden->setTag(7);
    auto button = UIButton::create({0, 200, 80, 40});
    button->setTitle("Go", UIControlStateNormal);
    auto blur = UIVisualEffectView::create(UIBlurEffect::effectWithStyle(UIBlurEffectStyle::Regular),
                                           {0, 0, 390, 47});
    blur->setTag(78264801);
    root->addSubview(label);
    root->addSubview(hidden);
    root->addSubview(button);
    root->addSubview(blur);
    // Indentation shows depth, and quotes and line breaks in text are escaped so that a view stays
    // on one line. The label in the button and the plain view in the effect view were not added by
    // the test; their owners made them.
    EXPECT_EQ(UIViewDump::dump(root),
              "UIView frame=(0,0,390,844) id=root\n"
              "  UILabel frame=(16,100.5,120,21) text=\"Say \\\"hi\\\"\\nthere\"\n"
              "  UIView frame=(0,0,10,10) hidden alpha=0.5 tag=7\n"
              "  UIButton frame=(0,200,80,40) title=\"Go\"\n"
              "    UILabel frame=(0,0,0,0) text=\"Go\"\n"  // not laid out yet
              "  UIVisualEffectView frame=(0,0,390,47) tag=78264801 effect=blur(4)\n"
              "    UIView frame=(0,0,390,47)\n");
}

}  // namespace
