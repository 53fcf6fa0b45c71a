/*
 * Checks how a shared element moves between two screens, from the moment a pair of views is turned
 * into a transition until the borrowed view is handed back. Each transition test puts an outgoing
 * view in a card and a partner on the incoming screen, creates the transition, then reads its
 * animations or sets them to a chosen time. Image and text views are themselves changed while they
 * travel, so several tests also check that ending restores what they had before. The rest covers
 * input with little to work on: equal views, zero sizes, missing colours and empty text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "navigation/animations/AnimatedReactView.h"
#include "navigation/animations/CVXViewLocation.h"
#include "navigation/animations/ElementGeometryTransitions.h"
#include "navigation/animations/SharedElementTransition.h"
#include "navigation/animations/TextStorageTransition.h"
#include "navigation/options/SharedElementTransitionOptions.h"
#include "platform/quartz/CALayer.h"
#include "platform/runtime/RCTComponentViews.h"
#include "platform/uikit/NSStringAttributes.h"
#include "platform/uikit/NSTextStorage.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIGraphicsImageRenderer.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIWindow.h"

namespace {

// Draws nothing, because these tests depend on the image's size alone. The scale of 1 makes one
// point equal one pixel.
std::shared_ptr<UIImage> sharedElementImage(CGSize size) {
    return UIGraphicsImageRenderer(size, 1).imageWithActions([](CGContext&) {});
}

// NaN and both infinities fail this check. A zero-sized or negative rect passes, since the tests
// that use it expect degenerate geometry and ask only that it stays computable.
bool isFiniteRect(const CGRect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// A window with a transition container, an outgoing screen whose element sits at index
// 1 of a card (itself at (0, 100)), and an incoming screen with the partner element.
class SharedElementTest : public testing::Test {
protected:
    // The container is added last, so it lies above both screens. The card gets two small fillers
    // so that an element inserted at index 1 has a neighbour on either side. If it came back at
    // the front or the back of the card instead of its old place, the index check would notice.
    void SetUp() override {
        window = UIWindow::create(CGRectMake(0, 0, 400, 800));
        fromScreen = UIView::create(CGRectMake(0, 0, 400, 800));
        toScreen = UIView::create(CGRectMake(0, 0, 400, 800));
        container = UIView::create(CGRectMake(0, 0, 400, 800));
        window->addSubview(fromScreen);
        window->addSubview(toScreen);
        window->addSubview(container);
        card = UIView::create(CGRectMake(0, 100, 400, 300));
        fromScreen->addSubview(card);
        card->addSubview(UIView::create(CGRectMake(0, 0, 10, 10)));
        card->addSubview(UIView::create(CGRectMake(0, 0, 10, 10)));
    }

    // Creates the transition but does not put its view on screen. A test that needs the travelling
    // view in the hierarchy adds it to the container itself. Without options the transition runs
    // on its defaults.
    std::shared_ptr<SharedElementTransition> pair(const std::shared_ptr<UIView>& from,
                                                  const std::shared_ptr<UIView>& to,
                                                  const ScriptValue& options = ScriptValue::object()) {
        return SharedElementTransition::create(SharedElementTransitionOptions::create(options), from, to,
                                               container);
    }
    // Puts the element at index 1 of the card.
    void placeFrom(const std::shared_ptr<UIView>& element) { card->insertSubview(element, 1); }

    // The window holds the three full-size views as siblings, and the card sits inside the
    // outgoing screen. The card's offset of 100 is what makes an element's own frame differ from
    // its frame in the window.
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIView> fromScreen, toScreen, container, card;
};

}  // namespace

TEST_F(SharedElementTest, AnImageTravelsInWindowCoordinatesAndGoesBackExactly) {
    auto from = RCTImageComponentView::create();
    // This frame is relative to the card, so in the window the element starts at y = 30 + 100 =
    // 130.
    from->setFrame(CGRectMake(20, 30, 100, 100));
    from->setImage(sharedElementImage(CGSizeMake(200, 100)));
    from->setContentMode(UIViewContentMode::ScaleAspectFit);
    from->setBackgroundColor(UIColor::blackColor());
    // The partner's radius is left at zero, so halfway the expected radius is (4 + 0) / 2 = 2.
    from->layer()->setCornerRadius(4);
    placeFrom(from);
    auto to = RCTImageComponentView::create();
    to->setFrame(CGRectMake(50, 400, 200, 200));
    to->setBackgroundColor(UIColor::whiteColor());
    toScreen->addSubview(to);

    auto transition = pair(from, to, {{"fromId", "a"}, {"toId", "b"}, {"duration", 400}});
    auto animated = std::dynamic_pointer_cast<AnimatedImageView>(transition->view());
    ASSERT_TRUE(animated);
    // The container starts at the window's origin, so coordinates inside it equal window
    // coordinates and the frame below can be compared directly.
    container->addSubview(animated);
    EXPECT_EQ(animated->frame(), CGRectMake(20, 130, 100, 100)) << "the element's frame in the window";
    EXPECT_EQ(from->superview(), animated) << "the image itself travels";
    EXPECT_TRUE(to->isHidden());
    EXPECT_NEAR(transition->maxDuration(), 0.4, 1e-12);

    transition->updateAnimations(0.2);  // linear, halfway
    // The centre runs from (20 + 50, 130 + 50) = (70, 180) to (50 + 100, 400 + 100) = (150, 500),
    // so halfway it is (110, 340). The side grows from 100 to 200, which gives 150.
    EXPECT_EQ(animated->center(), CGPointMake(110, 340));
    EXPECT_EQ(animated->bounds().size, CGSizeMake(150, 150));
    // A plain average of black and white would give 0.5, far from the value expected here, so the
    // check tells the two kinds of blending apart. Red alone is enough because greys have equal
    // components.
    CGFloat r, g, b, a;
    animated->backgroundColor()->getRed(&r, &g, &b, &a);
    EXPECT_NEAR(r, 0.930, 1e-3) << "black to white eased by the colour blend, not the linear curve";
    EXPECT_EQ(animated->layer()->cornerRadius(), 2);
    EXPECT_TRUE(animated->layer()->masksToBounds());
    EXPECT_EQ(from->layer()->cornerRadius(), 2) << "the borrowed element follows";

    // Ending comes first and the reset second. The checks that follow describe the state after
    // both calls: parent, index, frame, content mode, radius, colour and visibility must match the
    // start, and the travelling view must have left the container.
    transition->end();
    animated->reset();
    EXPECT_EQ(from->superview(), card);
    EXPECT_EQ(card->subviews().at(1), from);
    EXPECT_EQ(from->frame(), CGRectMake(20, 30, 100, 100));
    EXPECT_EQ(from->contentMode(), UIViewContentMode::ScaleAspectFit);
    EXPECT_EQ(from->layer()->cornerRadius(), 4);
    // A frame says little while a transform is set, because the transform changes it. Checking for
    // identity shows that the restored frame comes from real bounds and position, not from a
    // leftover scale that happens to cancel out.
    EXPECT_TRUE(CATransform3DIsIdentity(from->layer()->transform()));
    EXPECT_TRUE(from->backgroundColor()->isEqual(UIColor::blackColor()));
    EXPECT_FALSE(to->isHidden());
    EXPECT_EQ(animated->superview(), nullptr);
}

TEST_F(SharedElementTest, AnImageViewMovesWhereItsImageIsDrawn) {
    auto from = UIImageView::create(CGRectMake(0, 0, 100, 100));
    from->setImage(sharedElementImage(CGSizeMake(200, 100)));
    from->setContentMode(UIViewContentMode::ScaleAspectFit);
    placeFrom(from);
    // The outgoing view is fitted against the 400 by 300 card and the incoming one against this
    // square holder, so the two drawn rects have different sizes and the animation has something
    // to do.
    auto holder = UIView::create(CGRectMake(0, 0, 200, 200));
    toScreen->addSubview(holder);
    auto to = UIImageView::create(CGRectMake(10, 10, 50, 50));
    to->setContentMode(UIViewContentMode::ScaleAspectFit);
    holder->addSubview(to);

    auto transition = pair(from, to);
    ASSERT_TRUE(std::dynamic_pointer_cast<AnimatedUIImageView>(transition->view()));
    // The transition may hold bounds animations for other views as well, such as the travelling
    // wrapper. Matching on the view picks the one that resizes the image view itself.
    std::shared_ptr<BoundsTransition> drawn;
    for (auto& animation : transition->animations()) {
        auto bounds = std::dynamic_pointer_cast<BoundsTransition>(animation);
        if (bounds && bounds->view() == from)
            drawn = bounds;
    }
    ASSERT_TRUE(drawn);
    // Fitted against each superview; the incoming view has no image yet and borrows the
    // outgoing image's size.
    EXPECT_EQ(drawn->fromBounds, CGRectMake(0, 0, 400, 200));
    // A 200 by 100 image in the 400 by 300 card scales by min(400 / 200, 300 / 100) = 2, giving
    // 400 by 200. In the 200 by 200 holder it scales by min(1, 2) = 1, giving 200 by 100.
    EXPECT_EQ(drawn->toBounds, CGRectMake(0, 0, 200, 100));
    EXPECT_EQ(from->contentMode(), UIViewContentMode::ScaleToFill) << "the image follows the animated bounds";
    transition->end();
    std::static_pointer_cast<AnimatedReactView>(transition->view())->reset();
    EXPECT_EQ(from->frame(), CGRectMake(0, 0, 100, 100));
    EXPECT_EQ(from->contentMode(), UIViewContentMode::ScaleAspectFit);
}

TEST_F(SharedElementTest, OnlyPropertiesThatDifferAnimate) {
    auto element = [](CGRect frame, std::shared_ptr<UIColor> color) {
        auto view = RCTViewComponentView::create();
        view->setFrame(frame);
        view->setBackgroundColor(std::move(color));
        return view;
    };
    auto from = element(CGRectMake(10, 10, 50, 50), UIColor::redColor());
    placeFrom(from);
    // The y of 110 equals the outgoing view's 10 plus the card's 100, so both views have the same
    // window frame although their own frames differ. Geometry compared without conversion would
    // add animations here and break the count.
    auto same = element(CGRectMake(10, 110, 50, 50), UIColor::redColor());
    toScreen->addSubview(same);
    auto transition = pair(from, same, {{"alpha", {{"from", 0}}}});
    ASSERT_EQ(transition->animations().size(), 1u) << "equal geometry and colours: the options' alpha alone";
    EXPECT_EQ(from->superview(), card) << "a plain view is not borrowed";
    EXPECT_NEAR(transition->maxDuration(), 0.3, 1e-12) << "300 ms by default";

    auto uncoloured = element(CGRectMake(10, 10, 50, 50), nullptr);
    // Inserting at index 1 again pushes the first element to index 2. It stays in the card because
    // a plain view is not taken out of its parent, and it plays no part in the second pair.
    placeFrom(uncoloured);
    auto alsoUncoloured = element(CGRectMake(10, 110, 50, 50), nullptr);
    toScreen->addSubview(alsoUncoloured);
    // Geometry matches and no options are given, so the single animation left can come only from
    // the missing background colours.
    auto colourOnly = pair(uncoloured, alsoUncoloured);
    ASSERT_EQ(colourOnly->animations().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<ColorTransition>(colourOnly->animations()[0]))
        << "two missing colours count as different";
}

TEST_F(SharedElementTest, ZeroSizesGiveFiniteGeometry) {
    // Dividing zero by zero gives NaN and dividing another number by zero gives infinity, and
    // either would spread through later layout. The card also loses its area and clips, so the
    // visible part of the element is empty too, and the partner lies outside the 400 by 800
    // screen.
    auto empty = UIView::create(CGRectZero);
    card->setBounds(CGRectZero);
    card->setClipsToBounds(true);
    placeFrom(empty);
    auto to = UIView::create(CGRectMake(500, 900, 0, 0));
    toScreen->addSubview(to);
    CVXViewLocation location(empty, to);
    for (const CGRect& r : {location.fromFrame, location.toFrame, location.fromBounds, location.toBounds,
                            location.fromPath, location.toPath})
        EXPECT_TRUE(isFiniteRect(r)) << NSStringFromCGRect(r);

    // The same question for a whole transition: an image with a real size in a view with none, and
    // a partner with neither frame nor image.
    auto image = RCTImageComponentView::create();
    image->setFrame(CGRectMake(0, 0, 0, 0));
    image->setImage(sharedElementImage(CGSizeMake(1, 1)));
    image->setContentMode(UIViewContentMode::ScaleAspectFill);
    placeFrom(image);
    auto target = RCTImageComponentView::create();
    toScreen->addSubview(target);
    auto transition = pair(image, target);
    // Half of the default 0.3 seconds, so the values checked are interpolated ones and not just
    // the two ends.
    transition->updateAnimations(0.15);
    // Both entries must have the same pointer type for the braced list to be accepted, hence the
    // cast of the image view to UIView.
    for (auto& view : {transition->view(), std::static_pointer_cast<UIView>(image)})
        EXPECT_TRUE(isFiniteRect(view->frame())) << NSStringFromCGRect(view->frame());
}

TEST_F(SharedElementTest, TextBlendsColourAndSizeAndEmptyTextIsHarmless) {
    auto from = RCTParagraphComponentView::create();
    from->setFrame(CGRectMake(0, 0, 100, 20));
    from->setAttributedText(std::make_shared<NSAttributedString>(
        "Title", NSStringAttributes{{NSFontAttributeName, UIFont::systemFontOfSize(14)},
                                    {NSForegroundColorAttributeName, UIColor::blackColor()}}));
    placeFrom(from);
    auto to = RCTParagraphComponentView::create();
    to->setFrame(CGRectMake(0, 0, 200, 40));
    to->setAttributedText(std::make_shared<NSAttributedString>(
        "Title", NSStringAttributes{{NSFontAttributeName, UIFont::systemFontOfSize(28)},
                                    {NSForegroundColorAttributeName, UIColor::redColor()}}));
    toScreen->addSubview(to);
    auto transition = pair(from, to);
    auto text = std::dynamic_pointer_cast<AnimatedTextView>(transition->view());
    ASSERT_TRUE(text);
    // The views also differ in size, so the text blend is looked up by type instead of being
    // expected at a fixed position in the list.
    std::shared_ptr<TextStorageTransition> blend;
    for (auto& animation : transition->animations())
        if (auto found = std::dynamic_pointer_cast<TextStorageTransition>(animation))
            blend = found;
    ASSERT_TRUE(blend);

    // Drives the one animation directly with a progress, without the clock. The result is read
    // back from the outgoing view, since the blend writes into the text that view shows. Font size
    // runs linearly: 14 + (28 - 14) * 0.5 = 21.
    blend->animateWithProgress(0.5);
    auto shown = from->attributedText();
    EXPECT_EQ(shown->attribute<UIFont>(NSFontAttributeName, 0)->pointSize(), 21);
    CGFloat r, g, b, a;
    shown->attribute<UIColor>(NSForegroundColorAttributeName, 0)->getRed(&r, &g, &b, &a);
    // Red goes from 0 to 1, and a plain average would be exactly 0.5, which this strict comparison
    // refuses. Green is 0 at both ends and must stay near it.
    EXPECT_GT(r, 0.5) << "between black and red";
    EXPECT_LT(g, 0.1);
    // Ending puts back the outgoing text's own size and colour rather than leaving the target's,
    // because the borrowed view has to look as it did when its screen is shown again.
    blend->end();
    EXPECT_EQ(from->attributedText()->attribute<UIFont>(NSFontAttributeName, 0)->pointSize(), 14);
    EXPECT_TRUE(from->attributedText()
                    ->attribute<UIColor>(NSForegroundColorAttributeName, 0)
                    ->isEqual(UIColor::blackColor()));

    // Text without attributes has no foreground colour to start from, so the blend needs a
    // fallback. The target is empty as well, and no view is given.
    auto uncoloured = std::make_shared<NSTextStorage>("Title");
    TextStorageTransition fromBlack(nullptr, uncoloured, std::make_shared<NSTextStorage>(), 0, 0.3, nullptr);
    EXPECT_TRUE(fromBlack.fromColor()->isEqual(UIColor::blackColor())) << "no colour set: black";

    // An empty string has no character at index 0 to read a font or colour from. Progress and end
    // must both cope with that and must not insert text.
    auto empty = std::make_shared<NSTextStorage>();
    TextStorageTransition nothing(nullptr, empty, std::make_shared<NSTextStorage>(), 0, 0.3, nullptr);
    nothing.animateWithProgress(0.5);
    nothing.end();
    EXPECT_EQ(empty->length(), 0u);
}
