/*
 * Checks the affine and 3D transforms against each other and against points worked out by hand.
 * Points are treated as rows, so in a concatenation the first argument acts first, and the
 * functions that modify a transform put their new step before the existing ones. Inverses are
 * checked by composing back to the identity, and affine transforms by lifting them to 3D and
 * returning. Results that pass through trigonometry or division are compared with a tolerance;
 * copied or untouched values are compared exactly.
 */
#include <gtest/gtest.h>

#include "platform/quartz/CATransform3D.h"

namespace {

void expectNear(const CGPoint& actual, const CGPoint& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

// Reads both matrices as sixteen consecutive numbers starting at m11, so it relies on the fields
// being laid out in a row without gaps. The entry number in a failure counts from zero.
void expectNear(const CATransform3D& a, const CATransform3D& b) {
    const CGFloat* x = &a.m11;
    const CGFloat* y = &b.m11;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(x[i], y[i], 1e-9) << "entry " << i;
}

void expectNear(const CGAffineTransform& a, const CGAffineTransform& b) {
    EXPECT_NEAR(a.a, b.a, 1e-9);
    EXPECT_NEAR(a.b, b.b, 1e-9);
    EXPECT_NEAR(a.c, b.c, 1e-9);
    EXPECT_NEAR(a.d, b.d, 1e-9);
    EXPECT_NEAR(a.tx, b.tx, 1e-9);
    EXPECT_NEAR(a.ty, b.ty, 1e-9);
}

TEST(Geometry, WritesItselfWithNumbersInTheirShortestForm) {
    EXPECT_EQ(NSStringFromCGPoint({1.5, -2}), "{1.5, -2}");
    EXPECT_EQ(NSStringFromCGSize({320, 0.25}), "{320, 0.25}");
    EXPECT_EQ(NSStringFromCGRect(CGRectMake(0, 20, 375, 44)), "{{0, 20}, {375, 44}}");
    EXPECT_EQ(CGFloatListDescription({}), "{}");
    // Numbers keep six significant digits and turn to an exponent when large: 1e7 gives 1e+07 and
    // a third gives 0.333333.
    EXPECT_EQ(CGFloatListDescription({1e7, 1.0 / 3}), "{1e+07, 0.333333}");
}

TEST(AffineTransform, ConcatAppliesTheFirstThenTheSecond) {
    CGAffineTransform scale = CGAffineTransformMakeScale(2, 2);
    CGAffineTransform move = CGAffineTransformMakeTranslation(10, 0);
    // Scaling first gives 1 * 2 + 10 = 12; moving first gives (1 + 10) * 2 = 22. Using unequal
    // results is what exposes swapped arguments.
    expectNear(CGPointApplyAffineTransform({1, 1}, CGAffineTransformConcat(scale, move)), {12, 2});
    expectNear(CGPointApplyAffineTransform({1, 1}, CGAffineTransformConcat(move, scale)), {22, 2});

    CGAffineTransform quarter = CGAffineTransformMakeRotation(M_PI / 2);
    // A positive angle takes the x axis towards the y axis.
    expectNear(CGPointApplyAffineTransform({1, 0}, quarter), {0, 1});
    // Rotate, then move; and move, then rotate.
    expectNear(CGPointApplyAffineTransform({1, 0}, CGAffineTransformConcat(quarter, move)), {10, 1});
    // The point moves to (11, 0) and is then turned about the origin, which carries the offset
    // round with it to (0, 11).
    expectNear(CGPointApplyAffineTransform({1, 0}, CGAffineTransformConcat(move, quarter)), {0, 11});
}

TEST(AffineTransform, ModifiersActInTheTransformsOwnSpace) {
    // The move happens before the scale, so its 10 units are doubled and the origin lands at 20.
    CGAffineTransform t = CGAffineTransformTranslate(CGAffineTransformMakeScale(2, 2), 10, 0);
    expectNear(CGPointApplyAffineTransform({0, 0}, t), {20, 0});
    t = CGAffineTransformScale(CGAffineTransformMakeTranslation(10, 0), 2, 2);
    expectNear(CGPointApplyAffineTransform({1, 1}, t), {12, 2});
    t = CGAffineTransformRotate(CGAffineTransformMakeTranslation(10, 0), M_PI / 2);
    // The point turns to (0, 1) first and is then moved; the offset of 10 is not turned.
    expectNear(CGPointApplyAffineTransform({1, 0}, t), {10, 1});
}

TEST(AffineTransform, InvertUndoesAndSingularStaysAsItIs) {
    std::vector<CGAffineTransform> cases = {
        CGAffineTransformMake(2, 0.5, -1, 3, 7, -4),
        CGAffineTransformRotate(CGAffineTransformMakeTranslation(5, 6), 0.7),
        CGAffineTransformMakeScale(-1, 0.25),
    };
    for (const auto& t : cases) {
        expectNear(CGAffineTransformConcat(t, CGAffineTransformInvert(t)), CGAffineTransformIdentity);
        expectNear(
            CGPointApplyAffineTransform(CGPointApplyAffineTransform({3, -2}, t), CGAffineTransformInvert(t)),
            {3, -2});
    }
    // Scaling x by 0 loses that coordinate and the determinant is 0, so no inverse exists. The
    // input comes back unchanged, which means a caller cannot take the result as proof that the
    // inversion worked.
    CGAffineTransform singular = CGAffineTransformMakeScale(0, 1);
    EXPECT_EQ(CGAffineTransformInvert(singular), singular);
    EXPECT_TRUE(CGAffineTransformIsIdentity(CGAffineTransformIdentity));
    // The identity check is exact: even an offset of 1e-9 counts as a change.
    EXPECT_FALSE(CGAffineTransformIsIdentity(CGAffineTransformMakeTranslation(0, 1e-9)));
}

TEST(AffineTransform, RectAndSizeApplication) {
    // The result is the box around the turned corners. (20, 10) goes to (-10, 20), so x runs from
    // -10 to 0 and y from 0 to 20.
    CGRect r = CGRectApplyAffineTransform(CGRectMake(0, 0, 20, 10), CGAffineTransformMakeRotation(M_PI / 2));
    EXPECT_NEAR(r.origin.x, -10, 1e-9);
    EXPECT_NEAR(r.origin.y, 0, 1e-9);
    EXPECT_NEAR(r.size.width, 10, 1e-9);
    EXPECT_NEAR(r.size.height, 20, 1e-9);
    // The height keeps its sign, 4 * -1 = -4; a size is mapped as a vector and not made positive.
    CGSize s = CGSizeApplyAffineTransform({3, 4}, CGAffineTransformMake(2, 0, 0, -1, 100, 100));
    EXPECT_EQ(s, CGSizeMake(6, -4));  // sizes ignore translation
    EXPECT_TRUE(CGRectIsNull(CGRectApplyAffineTransform(CGRectNull, CGAffineTransformMakeScale(2, 2))));
}

TEST(Transform3D, ConcatOrderWithRotationAndTranslation) {
    // The same rotation and move as in the affine test, with the same expected points, so both
    // families must agree on the order of composition.
    CATransform3D rotate = CATransform3DMakeRotation(M_PI / 2, 0, 0, 1);
    CATransform3D move = CATransform3DMakeTranslation(10, 0, 0);
    expectNear(CATransform3DApplyToPoint(CATransform3DConcat(rotate, move), {1, 0}), {10, 1});
    expectNear(CATransform3DApplyToPoint(CATransform3DConcat(move, rotate), {1, 0}), {0, 11});
    // The modifiers put the new step first.
    expectNear(CATransform3DTranslate(rotate, 10, 0, 0), CATransform3DConcat(move, rotate));
    expectNear(CATransform3DRotate(move, M_PI / 2, 0, 0, 1), CATransform3DConcat(rotate, move));
    expectNear(CATransform3DScale(move, 2, 3, 4), CATransform3DConcat(CATransform3DMakeScale(2, 3, 4), move));
}

TEST(Transform3D, RotationAboutZMatchesTheAffineRotation) {
    for (CGFloat angle : {0.3, -1.2, M_PI}) {
        // The axis has length 5 to show that only its direction counts; without normalising, the
        // entries would be far from those of a plain rotation.
        expectNear(CATransform3DGetAffineTransform(CATransform3DMakeRotation(angle, 0, 0, 5)),
                   CGAffineTransformMakeRotation(angle));
    }
    // An axis of zero length has no direction and cannot be normalised, so the result is the
    // identity instead of a matrix of NaNs.
    EXPECT_EQ(CATransform3DMakeRotation(1, 0, 0, 0), CATransform3DIdentity);
}

TEST(Transform3D, AffineRoundTripsAndAffineness) {
    std::vector<CGAffineTransform> cases = {
        CGAffineTransformIdentity,
        CGAffineTransformMake(2, 0.5, -1, 3, 7, -4),
        CGAffineTransformRotate(CGAffineTransformMakeScale(2, 3), 0.4),
    };
    for (const auto& t : cases) {
        CATransform3D t3 = CATransform3DMakeAffineTransform(t);
        EXPECT_TRUE(CATransform3DIsAffine(t3));
        // Exact equality is right here, as lifting and lowering copy the six numbers without
        // arithmetic.
        EXPECT_EQ(CATransform3DGetAffineTransform(t3), t);
        // Composition commutes with the lift to 3D.
        expectNear(CATransform3DConcat(t3, CATransform3DMakeAffineTransform(cases[1])),
                   CATransform3DMakeAffineTransform(CGAffineTransformConcat(t, cases[1])));
    }
    CATransform3D perspective = CATransform3DIdentity;
    // This entry makes the divisor depend on depth, which six affine numbers cannot express. The
    // two false cases after it fail for touching z, by turning about x and by moving along z.
    perspective.m34 = -1.0 / 500;
    EXPECT_FALSE(CATransform3DIsAffine(perspective));
    EXPECT_FALSE(CATransform3DIsAffine(CATransform3DMakeRotation(0.5, 1, 0, 0)));
    EXPECT_FALSE(CATransform3DIsAffine(CATransform3DMakeTranslation(0, 0, 1)));
    EXPECT_TRUE(CATransform3DIsAffine(CATransform3DMakeRotation(0.5, 0, 0, 1)));
}

TEST(Transform3D, InvertRoundTripsIncludingPerspective) {
    CATransform3D perspective = CATransform3DIdentity;
    perspective.m34 = -1.0 / 500;
    std::vector<CATransform3D> cases = {
        CATransform3DConcat(CATransform3DMakeRotation(0.7, 1, 2, 3), CATransform3DMakeTranslation(4, -5, 6)),
        CATransform3DConcat(CATransform3DMakeRotation(0.6, 0, 1, 0), perspective),
        CATransform3DMakeScale(2, -0.5, 3),
    };
    for (const auto& t : cases) {
        // Both orders are checked, since a wrong result could still cancel on one side.
        expectNear(CATransform3DConcat(t, CATransform3DInvert(t)), CATransform3DIdentity);
        expectNear(CATransform3DConcat(CATransform3DInvert(t), t), CATransform3DIdentity);
    }
    // Flattening z makes the matrix singular even though x and y are intact, and the input is
    // handed back as in the affine case.
    CATransform3D flat = CATransform3DMakeScale(1, 1, 0);
    EXPECT_EQ(CATransform3DInvert(flat), flat);
}

TEST(Transform3D, PerspectiveShrinksWhatIsFartherAway) {
    CATransform3D perspective = CATransform3DIdentity;
    perspective.m34 = -1.0 / 500;
    // The push must come first so that the perspective sees the depth. At z = -500 the divisor is
    // 1 + (-500) * (-1 / 500) = 2, which halves (100, 40) to (50, 20).
    CATransform3D pushedBack = CATransform3DConcat(CATransform3DMakeTranslation(0, 0, -500), perspective);
    expectNear(CATransform3DApplyToPoint(pushedBack, {100, 40}), {50, 20});
    // In the plane of the screen perspective changes nothing.
    expectNear(CATransform3DApplyToPoint(perspective, {100, 40}), {100, 40});
}

TEST(Transform3D, EqualityAndIdentity) {
    EXPECT_TRUE(CATransform3DIsIdentity(CATransform3DIdentity));
    EXPECT_TRUE(CATransform3DIsIdentity(CATransform3DMakeAffineTransform(CGAffineTransformIdentity)));
    EXPECT_FALSE(CATransform3DIsIdentity(CATransform3DMakeScale(1, 1, 2)));
    EXPECT_TRUE(CATransform3DEqualToTransform(CATransform3DMakeTranslation(1, 2, 3),
                                              CATransform3DTranslate(CATransform3DIdentity, 1, 2, 3)));
}

}  // namespace
