/*
 * Checks a layer's geometry, defaults, ownership and coordinate conversion. The frame is expected
 * to follow from bounds, position, anchor point and transform, and setting it is expected to write
 * back into position and bounds. The tree test moves layers about and compares the whole sublayer
 * list as it goes, so a later step depends on the order the earlier ones left. The conversion test
 * joins both halves, taking points and rectangles between layers of one tree whose frames and
 * transforms differ.
 */
#include <gtest/gtest.h>

#include "platform/foundation/NSException.h"
#include "platform/quartz/CALayer.h"

namespace {

// The tolerance absorbs rounding: M_PI / 2 is not exactly a quarter turn, so a rotated frame
// misses whole numbers by a tiny amount. A failure prints the first rectangle, so pass the actual
// one first.
void expectRectNear(const CGRect& a, const CGRect& b) {
    EXPECT_NEAR(a.origin.x, b.origin.x, 1e-9) << NSStringFromCGRect(a);
    EXPECT_NEAR(a.origin.y, b.origin.y, 1e-9) << NSStringFromCGRect(a);
    EXPECT_NEAR(a.size.width, b.size.width, 1e-9) << NSStringFromCGRect(a);
    EXPECT_NEAR(a.size.height, b.size.height, 1e-9) << NSStringFromCGRect(a);
}

// The expected frame is the box around the bounds' corners, measured from the anchor, transformed,
// then moved to the position. For the quarter turn the corners lie 50 across and 25 down from the
// centre; turning swaps these to 25 and 50, and position (50, 25) gives x from 25 to 75 and y from
// -25 to 75.
TEST(Layer, FrameFollowsPositionAnchorAndTransform) {
    struct Case {
        const char* name;
        CGRect bounds;
        CGPoint position;
        CGPoint anchor;
        CATransform3D transform;
        CGRect frame;
    };
    std::vector<Case> cases = {
        {"centred anchor",
         {{0, 0}, {100, 50}},
         {50, 25},
         {0.5, 0.5},
         CATransform3DIdentity,
         {{0, 0}, {100, 50}}},
        {"top-left anchor",
         {{0, 0}, {100, 50}},
         {10, 20},
         {0, 0},
         CATransform3DIdentity,
         {{10, 20}, {100, 50}}},
        {"bounds origin does not move the frame",
         {{30, 40}, {100, 50}},
         {50, 25},
         {0.5, 0.5},
         CATransform3DIdentity,
         {{0, 0}, {100, 50}}},
        {"scale about the centre",
         {{0, 0}, {100, 50}},
         {50, 25},
         {0.5, 0.5},
         CATransform3DMakeScale(2, 2, 1),
         {{-50, -25}, {200, 100}}},
        {"scale about the corner",
         {{0, 0}, {100, 50}},
         {0, 0},
         {0, 0},
         CATransform3DMakeScale(2, 2, 1),
         {{0, 0}, {200, 100}}},
        {"quarter turn",
         {{0, 0}, {100, 50}},
         {50, 25},
         {0.5, 0.5},
         CATransform3DMakeRotation(M_PI / 2, 0, 0, 1),
         {{25, -25}, {50, 100}}},
        {"translation",
         {{0, 0}, {100, 50}},
         {50, 25},
         {0.5, 0.5},
         CATransform3DMakeTranslation(7, -3, 0),
         {{7, -3}, {100, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh layer for each case keeps one case's transform or anchor out of the next.
        auto layer = CALayer::layer();
        layer->setBounds(c.bounds);
        layer->setPosition(c.position);
        layer->setAnchorPoint(c.anchor);
        layer->setTransform(c.transform);
        expectRectNear(layer->frame(), c.frame);
    }
}

TEST(Layer, SettingTheFrameMovesPositionAndSizesBounds) {
    auto layer = CALayer::layer();
    layer->setBounds(CGRectMake(5, 5, 1, 1));
    layer->setAnchorPoint({0.25, 1});
    layer->setFrame(CGRectMake(10, 20, 100, 40));
    // The position is the frame's origin plus the anchor's share of its size: 10 + 0.25 * 100 = 35
    // and 20 + 1 * 40 = 60.
    EXPECT_EQ(layer->position(), CGPointMake(35, 60));
    EXPECT_EQ(layer->bounds(), CGRectMake(5, 5, 100, 40));  // the bounds origin stays

    // Under a scale the bounds take the unscaled size; the frame reads back as set.
    layer->setTransform(CATransform3DMakeScale(2, 4, 1));
    layer->setFrame(CGRectMake(0, 0, 100, 40));
    // The size is divided by the scale: 100 / 2 = 50 and 40 / 4 = 10.
    EXPECT_EQ(layer->bounds().size, CGSizeMake(50, 10));
    expectRectNear(layer->frame(), CGRectMake(0, 0, 100, 40));

    // Under a rotation the size stays and the frame's origin still lands where asked.
    layer->setTransform(CATransform3DMakeRotation(0.3, 0, 0, 1));
    layer->setFrame(CGRectMake(7, 8, 1, 1));
    // The 1 by 1 size asked for is dropped and the earlier 50 by 10 kept, because a rotated box
    // does not tell the bounds' size by a simple division. Only the origin is therefore compared
    // below.
    EXPECT_EQ(layer->bounds().size, CGSizeMake(50, 10));
    EXPECT_NEAR(layer->frame().origin.x, 7, 1e-9);
    EXPECT_NEAR(layer->frame().origin.y, 8, 1e-9);
}

TEST(Layer, NonFiniteGeometryIsIgnored) {
    auto layer = CALayer::layer();
    layer->setFrame(CGRectMake(1, 2, 3, 4));
    // One bad component makes the whole call void. Each rejected value also carries finite parts
    // that differ from the current ones, so a setter that took those parts alone would move or
    // resize the frame checked at the end.
    layer->setFrame(CGRectMake(NAN, 0, 1, 1));
    layer->setPosition({INFINITY, 0});
    layer->setBounds(CGRectMake(0, 0, NAN, 1));
    expectRectNear(layer->frame(), CGRectMake(1, 2, 3, 4));
}

TEST(Layer, DefaultsMatchThePlatform) {
    auto layer = CALayer::layer();
    EXPECT_EQ(layer->anchorPoint(), CGPointMake(0.5, 0.5));
    EXPECT_EQ(layer->opacity(), 1.0f);
    EXPECT_FALSE(layer->backgroundColor());
    EXPECT_EQ(layer->shadowColor(), kCGColorBlack);
    EXPECT_EQ(layer->shadowOpacity(), 0.0f);
    EXPECT_EQ(layer->shadowRadius(), 3);
    EXPECT_EQ(layer->shadowOffset(), CGSizeMake(0, -3));
    EXPECT_FALSE(layer->shadowPath());
    EXPECT_EQ(layer->borderColor(), kCGColorBlack);
    EXPECT_EQ(layer->rasterizationScale(), 1);
    // The nearest float to 0.8 is about 0.800000012, so the value equals 0.8f but differs from the
    // double 0.8 once widened.
    layer->setShadowOpacity(0.8);
    EXPECT_EQ(layer->shadowOpacity(), 0.8f);
    EXPECT_NE(static_cast<double>(layer->shadowOpacity()), 0.8);  // held in single precision
    auto shape = CAShapeLayer::layer();
    EXPECT_EQ(shape->fillColor(), kCGColorBlack);
    EXPECT_FALSE(shape->strokeColor());
}

TEST(Layer, SublayerOrderAndReparenting) {
    auto root = CALayer::layer(), a = CALayer::layer(), b = CALayer::layer(), c = CALayer::layer(),
         d = CALayer::layer();
    root->addSublayer(a);
    root->addSublayer(b);
    // Index 1 falls between the two layers already there.
    root->insertSublayer(c, 1);
    EXPECT_EQ(root->sublayers(), (std::vector<std::shared_ptr<CALayer>>{a, c, b}));
    root->insertSublayerBelow(d, a);
    EXPECT_EQ(root->sublayers(), (std::vector<std::shared_ptr<CALayer>>{d, a, c, b}));
    root->insertSublayerAbove(d, b);  // moving within the same parent
    EXPECT_EQ(root->sublayers(), (std::vector<std::shared_ptr<CALayer>>{a, c, b, d}));
    // An index past the end means the end. As a is already a child, it leaves its old place
    // instead of appearing twice.
    root->insertSublayer(a, 99);
    EXPECT_EQ(root->sublayers(), (std::vector<std::shared_ptr<CALayer>>{c, b, d, a}));
    // The replacement is itself a child of root, further along the list. It must leave its old
    // slot and take b's, turning {c, b, d, a} into {c, a, d}.
    root->replaceSublayer(b, a);
    EXPECT_EQ(root->sublayers(), (std::vector<std::shared_ptr<CALayer>>{c, a, d}));
    EXPECT_FALSE(b->superlayer());

    b->addSublayer(c);  // taken from its old parent
    EXPECT_EQ(c->superlayer(), b);
    EXPECT_EQ(root->sublayers(), (std::vector<std::shared_ptr<CALayer>>{a, d}));
    // Re-adding a layer's own sublayer passed by reference into its own list.
    root->addSublayer(root->sublayers().front());
    EXPECT_EQ(root->sublayers(), (std::vector<std::shared_ptr<CALayer>>{d, a}));
    d->removeFromSuperlayer();
    EXPECT_EQ(root->sublayers(), (std::vector<std::shared_ptr<CALayer>>{a}));
    EXPECT_FALSE(d->superlayer());
}

// A layer may not be placed under itself or under one of its descendants, since the strong
// sublayer references would then form a loop.
TEST(Layer, CyclesAreRefused) {
    auto root = CALayer::layer(), child = CALayer::layer(), grandchild = CALayer::layer();
    root->addSublayer(child);
    child->addSublayer(grandchild);
    EXPECT_THROW(grandchild->addSublayer(root), NSException);
    EXPECT_THROW(child->addSublayer(child), NSException);
    // The refusal has to come before any link changes, so both parents are as they were.
    EXPECT_EQ(child->superlayer(), root);
    EXPECT_EQ(grandchild->superlayer(), child);
}

TEST(Layer, SuperlayerAndDelegateAreWeak) {
    auto child = CALayer::layer();
    std::weak_ptr<CALayer> weakParent;
    {
        auto parent = CALayer::layer();
        parent->addSublayer(child);
        weakParent = parent;
        // The block holds the only strong references to the parent and the owner. Once it ends,
        // the child's links to them must read as null and must not have kept either alive.
        auto owner = std::make_shared<NSObject>();
        child->setDelegate(owner);
        EXPECT_EQ(child->delegate(), owner);
    }
    EXPECT_TRUE(weakParent.expired());
    EXPECT_FALSE(child->superlayer());
    EXPECT_FALSE(child->delegate());

    // A layer removed from a parent that holds the only reference survives the call.
    auto parent = CALayer::layer();
    std::weak_ptr<CALayer> weakChild;
    {
        auto onlyInParent = CALayer::layer();
        parent->addSublayer(onlyInParent);
        weakChild = onlyInParent;
    }
    // The temporary from lock() lasts to the end of the statement, so the layer outlives its
    // removal from the list and is gone by the next line.
    weakChild.lock()->removeFromSuperlayer();
    EXPECT_TRUE(weakChild.expired());
    EXPECT_TRUE(parent->sublayers().empty());
}

TEST(Layer, ConvertsBetweenLayersThroughTransforms) {
    auto root = CALayer::layer();
    root->setFrame(CGRectMake(0, 0, 400, 400));
    auto a = CALayer::layer();
    a->setFrame(CGRectMake(100, 100, 100, 100));
    // Set after the frame on purpose: the bounds stay 100 by 100 and the layer covers 50 to 250 in
    // root. With the scale in place first, setting the frame would have halved the bounds.
    a->setTransform(CATransform3DMakeScale(2, 2, 1));  // about its centre (150, 150)
    auto b = CALayer::layer();
    b->setFrame(CGRectMake(10, 10, 20, 20));
    root->addSublayer(a);
    a->addSublayer(b);
    auto other = CALayer::layer();
    other->setFrame(CGRectMake(300, 0, 50, 50));
    root->addSublayer(other);

    // b's origin is a's (10, 10): 40 left and above a's centre, twice that in root.
    CGPoint inRoot = b->convertPointToLayer({0, 0}, nullptr);
    // (10 - 50) * 2 + 150 = 70 on both axes. With no target layer the result is in the space above
    // the topmost layer, which matches root's own because root sits at the origin.
    EXPECT_NEAR(inRoot.x, 70, 1e-9);
    EXPECT_NEAR(inRoot.y, 70, 1e-9);
    CGPoint inOther = b->convertPointToLayer({0, 0}, other);
    // The other layer starts at x = 300, so 70 becomes 70 - 300 = -230, while y is unchanged.
    EXPECT_NEAR(inOther.x, -230, 1e-9);
    EXPECT_NEAR(inOther.y, 70, 1e-9);
    CGPoint back = b->convertPointFromLayer(inOther, other);
    EXPECT_NEAR(back.x, 0, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
    expectRectNear(b->convertRectToLayer(b->bounds(), root), CGRectMake(70, 70, 40, 40));
    expectRectNear(root->convertRectToLayer(CGRectMake(70, 70, 40, 40), b), CGRectMake(0, 0, 20, 20));
    // From the other side, and with a flipped (negative-size) rectangle.
    expectRectNear(b->convertRectFromLayer(CGRectMake(110, 110, -40, -40), root), CGRectMake(0, 0, 20, 20));
    // CGRectNull has an infinite origin, so sending its corners through the arithmetic would give
    // no usable rectangle; it has to come back as null.
    EXPECT_TRUE(CGRectIsNull(b->convertRectFromLayer(CGRectNull, root)));
    EXPECT_TRUE(CGRectIsNull(b->convertRectToLayer(CGRectNull, other)));
}

}  // namespace
