/*
 * Draws a highlighter off screen and checks it by single pixels, and checks the rectangle it
 * settles on by value. The helpers build a 200 × 100 view from script props and turn its picture
 * into readable pixels, which the tests compare with the overlay and hole colours. The last test
 * instead has the highlighter follow another view, so it needs a container holding both and a turn
 * of the main run loop before the rectangle can be read.
 */
#include <gtest/gtest.h>

#include "modules/highlighterview/HighlighterView.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/quartz/CGImage.h"
#include "platform/uikit/UIImage.h"

namespace {

// The highlighter drawn at scale 1 and read back from its PNG.
CGImageRef drawnPixels(const std::shared_ptr<HighlighterView>& view) {
    // At scale 1 one point is one pixel, so the coordinates in the props are also the ones passed
    // to pixelAt.
    auto png = UIImagePNGRepresentation(view->renderImage(1));
    EXPECT_TRUE(png);
    return png ? CGImageCreateWithPNGData(png->bytes()) : nullptr;
}

std::shared_ptr<HighlighterView> highlighter(const ScriptValue& props) {
    auto view = HighlighterView::initWithFrame(CGRectMake(0, 0, 200, 100), {});
    view->setProps(props);
    return view;
}

// The alpha is 0.8 × 255 = 204. It is what the view draws when no overlayColor is given.
const CGPixel kHighlighterOverlay{0, 0, 0, 204};  // black at 0.8
const CGPixel kHighlighterHole{0, 0, 0, 0};

TEST(HighlighterView, CutsACapsuleHoleInTheOverlay) {
    auto view = highlighter({{"highlightFrame", {{"x", 10}, {"y", 20}, {"width", 100}, {"height", 40}}}});
    // Without a borderRadius the radii are half of each side: 100 / 2 = 50 and 40 / 2 = 20.
    EXPECT_EQ(view->getCornerRadiiForHighlightRect(view->getHighlightRect()), CGSizeMake(50, 20));
    auto image = drawnPixels(view);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelAt(60, 40), kHighlighterHole) << "inside the hole";
    // The hole starts at x = 10 and its middle height is 20 + 40 / 2 = 40, so this point lies just
    // inside the curve, while (12, 22) lies between the curve and the rectangle's corner.
    EXPECT_EQ(image->pixelAt(12, 40), kHighlighterHole)
        << "the capsule's round end reaches the side's middle";
    EXPECT_EQ(image->pixelAt(12, 22), kHighlighterOverlay) << "its corner is cut away";
    EXPECT_EQ(image->pixelAt(150, 80), kHighlighterOverlay);
    EXPECT_EQ(image->pixelAt(5, 5), kHighlighterOverlay);
}

TEST(HighlighterView, StrokesOnlyTheOuterHalfOfTheHolesEdge) {
    auto view = highlighter({{"highlightFrame", {{"x", 50}, {"y", 20}, {"width", 100}, {"height", 60}}},
                             {"borderRadius", 0},
                             {"strokeColor", "#FF0000"},
                             {"strokeWidth", 8},
                             {"overlayColor", "#0000FF"}});
    auto image = drawnPixels(view);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelAt(47, 50), (CGPixel{255, 0, 0, 255})) << "the outer half of the line";
    EXPECT_EQ(image->pixelAt(52, 50), kHighlighterHole) << "the inner half is clipped away";
    EXPECT_EQ(image->pixelAt(40, 50), (CGPixel{0, 0, 255, 255})) << "beyond the line, the overlay";

    auto noWidth = highlighter({{"highlightFrame", {{"x", 50}, {"y", 20}, {"width", 100}, {"height", 60}}},
                                {"borderRadius", 0},
                                {"strokeColor", "#FF0000"},
                                {"overlayColor", "#0000FF"}});
    EXPECT_EQ(drawnPixels(noWidth)->pixelAt(47, 50), (CGPixel{0, 0, 255, 255})) << "no width, no stroke";
}

TEST(HighlighterView, WithoutAHoleTheOverlayCoversAllAndInvalidFramesAreIgnored) {
    auto view = highlighter(ScriptValue::object());
    EXPECT_EQ(drawnPixels(view)->pixelAt(100, 50), kHighlighterOverlay);
    view->setProps({{"highlightFrame", {{"x", 0}, {"y", 0}, {"width", 0}, {"height", 10}}}});
    EXPECT_TRUE(CGRectIsNull(view->highlightFrame()));
    view->setProps({{"highlightFrame", {{"x", 10}, {"y", 20}, {"width", 100}, {"height", 40}}}});
    // The same zero-width frame is sent to a view with no frame and to one with a valid frame: it
    // neither sets a frame nor clears one.
    view->setProps({{"highlightFrame", {{"x", 0}, {"y", 0}, {"width", 0}, {"height", 10}}}});
    EXPECT_EQ(view->highlightFrame(), CGRectMake(10, 20, 100, 40)) << "the valid frame stays";
}

TEST(HighlighterView, ATagNoIntegerHoldsIsRefusedAndTheOverlayStays) {
    // A signed 64-bit integer ends near 9.22e18, so 9.3e18 is just out of range. Converting such a
    // double to an integer is undefined in C++, hence the refusal has to come before the
    // conversion.
    for (double tag : {1e300, -1e300, 9.3e18}) {
        auto view = highlighter({{"highlightFrame", {{"x", 10}, {"y", 20}, {"width", 100}, {"height", 40}}},
                                 {"highlightViewTag", tag}});
        EXPECT_EQ(view->getHighlightRect(), CGRectMake(10, 20, 100, 40)) << tag;
        EXPECT_EQ(drawnPixels(view)->pixelAt(60, 40), kHighlighterHole) << tag;
    }
}

TEST(HighlighterView, AViewBasedRectangleIsWidenedOrPaddedAndOffset) {
    struct Case {
        const char* name;
        ScriptValue params;
        CGRect expected;
    };
    // The followed view is 20 × 10 at the origin. Inner padding 5 makes it 30 × 20, the minimum
    // widens that to 50 × 50, and keeping the centre (10, 5) gives the origin (-15, -20). Tag
    // params replace both: padding 4 gives 28 × 18 at (-4, -4), and an offset of 10 moves x to 6.
    // The map adds 2 + 4 to the width and 1 + 3 to the height.
    const Case cases[] = {
        {"inner padding and minimum size", nullptr, CGRectMake(-15, -20, 50, 50)},
        {"padding number", {{"padding", 4}}, CGRectMake(-4, -4, 28, 18)},
        {"padding number and offset",
         {{"padding", 4}, {"offset", {{"x", 10}, {"y", 0}}}},
         CGRectMake(6, -4, 28, 18)},
        {"padding map",
         {{"padding", {{"top", 1}, {"left", 2}, {"bottom", 3}, {"right", 4}}}},
         CGRectMake(-2, -1, 26, 14)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto container = UIView::create({0, 0, 300, 300});
        auto highlighted = UIView::create({0, 0, 0, 0});
        container->addSubview(highlighted);
        auto view = HighlighterView::initWithFrame(CGRectMake(0, 0, 300, 300), {});
        container->addSubview(view);
        view->setProps({{"innerPadding", 5}, {"minimumRectSize", {{"width", 50}, {"height", 50}}}});
        // The null case leaves the params unset, so the innerPadding and minimumRectSize props
        // decide the rectangle.
        if (!c.params.is_null())
            view->setHighlightViewTagParams(c.params);
        // The view is known but has no size yet: the highlighter waits for its first frame.
        view->highlightView(highlighted);
        EXPECT_TRUE(CGRectIsNull(view->viewBasedHighlightFrame()));
        highlighted->setFrame({0, 0, 20, 10});
        NSRunLoop::mainRunLoop().runPending();
        EXPECT_EQ(view->getHighlightRect(), c.expected);
    }
}

}  // namespace
