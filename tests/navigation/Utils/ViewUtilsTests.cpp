/*
 * Tests the view and image helpers: searching a view tree by class, sorting views into types,
 * halting scroll momentum, making, padding and tinting images, and sizing an image for a content
 * mode. Trees and images are built in memory, and results are read back as views, pixels or
 * rectangles. Sizes are in points throughout, while pixel positions are points times the image's
 * scale, so most image cases use a scale of 2 where the two could be confused.
 */
#include <gtest/gtest.h>

#include "navigation/Utils/ContentModeImageView.h"
#include "navigation/Utils/UIImage+utils.h"
#include "navigation/Utils/UIImageView+Transition.h"
#include "navigation/Utils/UIView+Utils.h"
#include "platform/runtime/RCTComponentViews.h"
#include "platform/uikit/UIGraphicsImageRenderer.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScrollView.h"

namespace {

// A solid image of `size` points at `scale`.
std::shared_ptr<UIImage> solidImage(CGSize size, CGFloat scale, const std::shared_ptr<UIColor>& color) {
    // The drawing block works in points; the renderer's scale makes the bitmap size × scale
    // pixels.
    UIGraphicsImageRenderer renderer(size, scale);
    return renderer.imageWithActions([&](CGContext& context) {
        context.setFillColor(color->CGColor());
        context.fillRect(CGRectMake(0, 0, size.width, size.height));
    });
}

}  // namespace

TEST(ViewUtils, FindsChildrenAndDescendantsByClass) {
    auto root = UIView::create();
    auto plain = UIView::create();
    auto outerLabel = UILabel::create();
    auto innerLabel = UILabel::create();
    outerLabel->setTag(1);
    innerLabel->setTag(2);
    root->addSubview(plain);
    root->addSubview(outerLabel);
    // The second label sits inside the first, so a search that did not enter a matching view would
    // miss it.
    outerLabel->addSubview(innerLabel);

    EXPECT_EQ(UIViewUtils::findChildByClass<UILabel>(*root), outerLabel);
    EXPECT_EQ(UIViewUtils::findChildByClass<UIScrollView>(*root), nullptr);
    // Without a test the first view of the class wins, so the outer label is returned before the
    // one nested in it.
    EXPECT_EQ(UIViewUtils::findDescendantByClass<UILabel>(*root), outerLabel);
    // A view of the class that fails the test is searched inside.
    auto tagged2 = UIViewUtils::findDescendantByClass<UILabel>(
        *root, [](const auto& label) { return label->tag() == 2; });
    EXPECT_EQ(tagged2, innerLabel);
    EXPECT_EQ(UIViewUtils::findDescendantByClass<UILabel>(
                  *root, [](const auto& label) { return label->tag() == 3; }),
              nullptr);
}

TEST(ViewUtils, ViewTypeForElementTransitions) {
    // Order of the checks matters: the runtime's image view is also an image view, and testing for
    // the general class first would give 1. A plain UILabel gets the same 3 as any other view;
    // only the runtime's paragraph gives 2.
    EXPECT_EQ(UIViewUtils::viewType(RCTImageComponentView::create()),
              0);  // an image view, but the runtime's first
    EXPECT_EQ(UIViewUtils::viewType(RCTParagraphComponentView::create()), 2);
    EXPECT_EQ(UIViewUtils::viewType(UIImageView::create()), 1);
    EXPECT_EQ(UIViewUtils::viewType(UILabel::create()), 3);
    EXPECT_EQ(UIViewUtils::viewType(UIView::create()), 3);
}

TEST(ViewUtils, StopsMomentumInEveryNestedScrollView) {
    auto root = UIView::create();
    auto outer = UIScrollView::create(CGRectMake(0, 0, 100, 100));
    auto inner = UIScrollView::create(CGRectMake(0, 0, 50, 50));
    root->addSubview(outer);
    outer->addSubview(inner);
    outer->setContentSize(CGSizeMake(100, 400));
    // Within the scrollable range, which ends at 400 − 100 = 300, so the offset has no reason of
    // its own to move.
    outer->setContentOffset(CGPointMake(0, 120));
    outer->beginDecelerating();
    inner->beginDecelerating();

    // The walk must go on below a scroll view it has already stopped, otherwise the inner one
    // would keep moving. Stopping must also leave the content where it is.
    UIViewUtils::stopMomentumScrollViews(root);
    EXPECT_FALSE(outer->isDecelerating());
    EXPECT_FALSE(inner->isDecelerating());
    EXPECT_EQ(outer->contentOffset().y, 120);
}

TEST(ImageUtils, SolidImageIsAtScaleOneAndFilled) {
    auto image = UIImageUtils::imageWithSize(CGSizeMake(3, 2), UIColor::colorWithRed(1, 0, 0, 1));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 1);
    EXPECT_EQ(image->size().width, 3);
    EXPECT_EQ(image->size().height, 2);
    // At scale 1 a point is a pixel, so (2, 1) is the last pixel of a 3 × 2 image; its colour
    // shows that the fill reaches the far corner.
    EXPECT_EQ(image->CGImage()->pixelAt(2, 1), (CGPixel{255, 0, 0, 255}));
}

TEST(ImageUtils, InsetsGrowTheCanvasAtTheImagesScale) {
    auto image = solidImage(CGSizeMake(4, 2), 2, UIColor::colorWithRed(0, 0, 1, 1));
    // Zero insets still have to keep the scale of 2; falling back to 1 would lose half the
    // resolution.
    auto same = UIImageUtils::imageWithInsets(*image, UIEdgeInsets{0, 0, 0, 0});
    ASSERT_TRUE(same);
    EXPECT_EQ(same->scale(), 2);
    EXPECT_EQ(same->size().width, 4);
    EXPECT_EQ(same->size().height, 2);

    // Four different insets, so that swapping two sides moves the image and fails a pixel check
    // below.
    auto padded =
        UIImageUtils::imageWithInsets(*image, UIEdgeInsets{1, 2, 3, 4});  // top, left, bottom, right
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->scale(), 2);
    EXPECT_EQ(padded->size().width, 2 + 4 + 4);
    EXPECT_EQ(padded->size().height, 1 + 2 + 3);
    auto pixels = padded->CGImage();
    EXPECT_EQ(pixels->pixelAt(0, 0).alpha, 0);                            // the margin is clear
    // Left 2 and top 1 at scale 2 put the image's first pixel at (4, 2). Its left neighbour (3, 2)
    // must still be clear, which fixes the edge exactly.
    EXPECT_EQ(pixels->pixelAt(2 * 2, 1 * 2), (CGPixel{0, 0, 255, 255}));  // the image at (left, top)
    EXPECT_EQ(pixels->pixelAt(2 * 2 - 1, 1 * 2).alpha, 0);
}

TEST(ImageUtils, TintedCopyIsATemplate) {
    auto image = solidImage(CGSizeMake(2, 2), 1, UIColor::blackColor());
    // The source is black, so the red can only come from the tint stored on the copy.
    auto tinted = UIImageUtils::withTintColor(*image, UIColor::redColor());
    EXPECT_EQ(tinted->renderingMode(), UIImageRenderingMode::AlwaysTemplate);
    EXPECT_TRUE(tinted->tintColor()->isEqual(UIColor::redColor()));
}

TEST(ContentModeImageView, PlacesTheInnerImageViewForEveryContentMode) {
    // 40 × 20 points at scale 2: N (the size over the scale) is 20 × 10, S is 40 × 20.
    auto image = solidImage(CGSizeMake(40, 20), 2, UIColor::blackColor());
    auto view = ContentModeImageView::create(CGRectMake(0, 0, 100, 80));
    // Clipping is needed because some modes overflow: aspect fill is 160 wide in a view of 100.
    EXPECT_TRUE(view->clipsToBounds());
    EXPECT_EQ(view->contentMode(), UIViewContentMode::ScaleAspectFit);
    view->setImage(image);

    struct Case {
        UIViewContentMode mode;
        CGSize size;
        CGPoint center;
    };
    // Fitting uses the smaller of 100/40 = 2.5 and 80/20 = 4, giving 100 × 50; filling uses the
    // larger, giving 160 × 80. The unscaled modes take N as their size, but their centre lies half
    // of S from the edge: 20 from the left or right, 10 from the top or bottom. BottomRight is
    // thus (100 − 20, 80 − 10) = (80, 70).
    const Case cases[] = {
        {UIViewContentMode::ScaleToFill, {100, 80}, {50, 40}},
        {UIViewContentMode::Redraw, {100, 80}, {50, 40}},
        {UIViewContentMode::ScaleAspectFit, {100, 50}, {50, 40}},
        {UIViewContentMode::ScaleAspectFill, {160, 80}, {50, 40}},
        {UIViewContentMode::Center, {20, 10}, {50, 40}},
        {UIViewContentMode::Top, {20, 10}, {50, 10}},
        {UIViewContentMode::Bottom, {20, 10}, {50, 70}},
        {UIViewContentMode::Left, {20, 10}, {20, 40}},
        {UIViewContentMode::Right, {20, 10}, {80, 40}},
        {UIViewContentMode::TopLeft, {20, 10}, {20, 10}},
        {UIViewContentMode::TopRight, {20, 10}, {80, 10}},
        {UIViewContentMode::BottomLeft, {20, 10}, {20, 70}},
        {UIViewContentMode::BottomRight, {20, 10}, {80, 70}},
    };
    for (const auto& c : cases) {
        // One view goes through all the modes in turn, so each change must lay out anew without
        // traces of the mode before.
        view->setContentMode(c.mode);
        EXPECT_EQ(view->presentationImageSize().width, c.size.width) << static_cast<int>(c.mode);
        EXPECT_EQ(view->presentationImageSize().height, c.size.height) << static_cast<int>(c.mode);
        EXPECT_EQ(view->imageView()->center().x, c.center.x) << static_cast<int>(c.mode);
        EXPECT_EQ(view->imageView()->center().y, c.center.y) << static_cast<int>(c.mode);
    }

    // Without width nothing is laid out.
    auto empty = ContentModeImageView::create(CGRectMake(0, 0, 0, 80));
    empty->setImage(image);
    // Taken after the image is set, so only the change of mode is under test.
    CGRect before = empty->imageView()->frame();
    empty->setContentMode(UIViewContentMode::Center);
    EXPECT_EQ(empty->imageView()->frame().size.width, before.size.width);
    EXPECT_EQ(empty->imageView()->frame().size.height, before.size.height);

    // Made with an image: no layout until something changes.
    auto made = ContentModeImageView::createWithImage(image);
    EXPECT_EQ(made->image(), image);
}

TEST(ImageViewTransition, ResolvesTheBoundsAnImageTakes) {
    auto container = UIView::create(CGRectMake(0, 0, 100, 50));
    auto imageView = UIImageView::create(CGRectMake(0, 0, 30, 30));
    container->addSubview(imageView);
    struct Case {
        UIViewContentMode mode;
        CGSize expected;
    };
    // An image of 200 × 50 in a 100 × 50 container: ratios 2 and 1.
    for (const auto& c :
         {Case{UIViewContentMode::ScaleAspectFit, {100, 25}},
          Case{UIViewContentMode::ScaleAspectFill, {200, 50}}, Case{UIViewContentMode::Center, {200, 50}},
          Case{UIViewContentMode::ScaleToFill, {30, 30}}}) {
        imageView->setContentMode(c.mode);
        CGRect rect = Transition::resolveBoundsWithImageSize(*imageView, CGSizeMake(200, 50));
        EXPECT_EQ(rect.origin.x, 0);
        EXPECT_EQ(rect.size.width, c.expected.width) << static_cast<int>(c.mode);
        EXPECT_EQ(rect.size.height, c.expected.height) << static_cast<int>(c.mode);
    }
    // Without a superview there is nothing to fit into, so the view's own bounds come back.
    auto alone = UIImageView::create(CGRectMake(0, 0, 30, 30));
    alone->setContentMode(UIViewContentMode::ScaleAspectFit);
    CGRect rect = Transition::resolveBoundsWithImageSize(*alone, CGSizeMake(200, 50));
    EXPECT_EQ(rect.size.width, 30);
}
