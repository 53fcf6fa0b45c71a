/*
 * Checks how paths are built and measured: bounding boxes, clamped corner radii, arc direction,
 * the current point and appending with a transform. Paths are mostly judged from outside, by box,
 * end point or equality, and one test reads the element list to see how an arc joins what came
 * before it.
 */
#include <gtest/gtest.h>

#include "platform/quartz/CGPath.h"

namespace {

void expectBoxNear(const CGRect& a, const CGRect& b, double tolerance = 1e-9) {
    EXPECT_NEAR(a.origin.x, b.origin.x, tolerance);
    EXPECT_NEAR(a.origin.y, b.origin.y, tolerance);
    EXPECT_NEAR(a.size.width, b.size.width, tolerance);
    EXPECT_NEAR(a.size.height, b.size.height, tolerance);
}

TEST(Path, BoundingBoxesOfShapes) {
    CGRect rect = CGRectMake(10, 20, 30, 40);
    expectBoxNear(CGPathGetBoundingBox(CGPathCreateWithRect(rect)), rect);
    expectBoxNear(CGPathGetPathBoundingBox(CGPathCreateWithEllipseInRect(rect)), rect);
    expectBoxNear(CGPathGetPathBoundingBox(CGPathCreateWithRoundedRect(rect, 5, 5)), rect);
    EXPECT_TRUE(CGRectIsNull(CGPathGetBoundingBox(CGPathCreateMutable())));
    EXPECT_TRUE(CGRectIsNull(CGPathGetBoundingBox(nullptr)));

    // A curve's control points widen the plain box, not the tight one.
    auto curve = CGPathCreateMutable();
    CGPathMoveToPoint(curve, nullptr, 0, 0);
    CGPathAddCurveToPoint(curve, nullptr, 0, 100, 100, 100, 100, 0);
    expectBoxNear(CGPathGetBoundingBox(curve), CGRectMake(0, 0, 100, 100));
    // At its middle the curve reaches 3/8 * 100 + 3/8 * 100 = 75, short of the control points at
    // 100.
    expectBoxNear(CGPathGetPathBoundingBox(curve), CGRectMake(0, 0, 100, 75));
}

TEST(Path, RoundedRectCornersAreClampedToHalfTheSide) {
    // Each radius is limited separately: 50 becomes 20 / 2 = 10 across and 10 / 2 = 5 down.
    auto clamped = CGPathCreateWithRoundedRect(CGRectMake(0, 0, 20, 10), 50, 50);
    auto exact = CGPathCreateWithRoundedRect(CGRectMake(0, 0, 20, 10), 10, 5);
    EXPECT_TRUE(CGPathEqualToPath(clamped, exact));
    CGRect r;
    EXPECT_TRUE(CGPathIsRect(CGPathCreateWithRoundedRect(CGRectMake(1, 2, 3, 4), 0, 0), &r));
    EXPECT_EQ(r, CGRectMake(1, 2, 3, 4));
    EXPECT_FALSE(CGPathIsRect(exact, nullptr));
}

TEST(Path, ArcDirectionDecidesWhichWayRound) {
    auto shortWay = CGPathCreateMutable();
    // With false the angle grows from 0 to a quarter turn and stays in one quadrant. With true it
    // falls, passing (0, -10) and (-10, 0) first, so the box spans the full circle although both
    // arcs end at the same point.
    CGPathAddArc(shortWay, nullptr, 0, 0, 10, 0, M_PI / 2, false);
    auto longWay = CGPathCreateMutable();
    CGPathAddArc(longWay, nullptr, 0, 0, 10, 0, M_PI / 2, true);
    for (const auto& path : {shortWay, longWay}) {
        CGPoint end = CGPathGetCurrentPoint(path);
        EXPECT_NEAR(end.x, 0, 1e-9);
        EXPECT_NEAR(end.y, 10, 1e-9);
    }
    expectBoxNear(CGPathGetPathBoundingBox(shortWay), CGRectMake(0, 0, 10, 10), 1e-3);
    expectBoxNear(CGPathGetPathBoundingBox(longWay), CGRectMake(-10, -10, 20, 20), 1e-3);
}

TEST(Path, ArcContinuesTheOpenSubpathWithALine) {
    auto path = CGPathCreateMutable();
    CGPathMoveToPoint(path, nullptr, -50, 0);
    CGPathAddArc(path, nullptr, 0, 0, 10, 0, M_PI, false);
    // Stops the test before the list is indexed if the joining line or the arc is absent.
    ASSERT_GE(path->elements().size(), 3u);
    EXPECT_EQ(path->elements()[1].type, kCGPathElementAddLineToPoint);
    EXPECT_EQ(path->elements()[1].points[0], CGPointMake(10, 0));
}

TEST(Path, LinesNeedACurrentPointAndCloseReturnsToTheStart) {
    auto path = CGPathCreateMutable();
    // With no current point there is nothing to draw from, so the call adds nothing. The list of
    // lines below starts its own subpath at its first point and needs none.
    CGPathAddLineToPoint(path, nullptr, 5, 5);
    EXPECT_TRUE(CGPathIsEmpty(path));
    CGPathAddLines(path, nullptr, {{1, 1}, {5, 1}, {5, 5}});
    CGPathCloseSubpath(path);
    EXPECT_EQ(CGPathGetCurrentPoint(path), CGPointMake(1, 1));
}

TEST(Path, TransformArgumentMapsEveryPointAndAddPathMayAddItself) {
    CGAffineTransform move = CGAffineTransformMakeTranslation(100, 0);
    auto path = CGPathCreateMutable();
    CGPathAddEllipseInRect(path, &move, CGRectMake(0, 0, 10, 10));
    expectBoxNear(CGPathGetPathBoundingBox(path), CGRectMake(100, 0, 10, 10));
    CGAffineTransform down = CGAffineTransformMakeTranslation(0, 50);
    // Source and destination are the same path, so the append must not go on reading the elements
    // it adds. The copy lies 50 lower, covering y from 50 to 60, and the joint height is 60.
    CGPathAddPath(path, &down, path);
    expectBoxNear(CGPathGetPathBoundingBox(path), CGRectMake(100, 0, 10, 60));
    auto copy = CGPathCreateMutableCopy(path);
    EXPECT_TRUE(CGPathEqualToPath(copy, path));
    CGPathAddRect(copy, nullptr, CGRectMake(0, 0, 1, 1));
    EXPECT_FALSE(CGPathEqualToPath(copy, path));
}

}  // namespace
