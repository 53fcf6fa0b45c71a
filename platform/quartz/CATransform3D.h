#pragma once

#include "platform/quartz/CGAffineTransform.h"

// A 4×4 transform in the row-vector convention: a point (x, y, z, 1) times the matrix,
// then divided by the resulting w. Translation lives in m41..m43; m34 = -1/d gives a
// perspective seen from distance d. CATransform3DConcat(a, b) applies a, then b.
struct CATransform3D {
    CGFloat m11 = 1, m12 = 0, m13 = 0, m14 = 0;
    CGFloat m21 = 0, m22 = 1, m23 = 0, m24 = 0;
    CGFloat m31 = 0, m32 = 0, m33 = 1, m34 = 0;
    CGFloat m41 = 0, m42 = 0, m43 = 0, m44 = 1;
    bool operator==(const CATransform3D&) const = default;
};

inline constexpr CATransform3D CATransform3DIdentity{};

CATransform3D CATransform3DMakeTranslation(CGFloat tx, CGFloat ty, CGFloat tz);
CATransform3D CATransform3DMakeScale(CGFloat sx, CGFloat sy, CGFloat sz);
// A rotation by `angle` radians about the axis (x, y, z); about (0, 0, 1) it equals
// CGAffineTransformMakeRotation. A zero axis answers the identity.
CATransform3D CATransform3DMakeRotation(CGFloat angle, CGFloat x, CGFloat y, CGFloat z);

// a first, then b.
CATransform3D CATransform3DConcat(const CATransform3D& a, const CATransform3D& b);
// The operation first, then t (it acts in t's local space).
CATransform3D CATransform3DTranslate(const CATransform3D& t, CGFloat tx, CGFloat ty, CGFloat tz);
CATransform3D CATransform3DScale(const CATransform3D& t, CGFloat sx, CGFloat sy, CGFloat sz);
CATransform3D CATransform3DRotate(const CATransform3D& t, CGFloat angle, CGFloat x, CGFloat y, CGFloat z);
// A singular transform has no inverse; it is answered unchanged.
CATransform3D CATransform3DInvert(const CATransform3D& t);

inline bool CATransform3DIsIdentity(const CATransform3D& t) {
    return t == CATransform3DIdentity;
}
inline bool CATransform3DEqualToTransform(const CATransform3D& a, const CATransform3D& b) {
    return a == b;
}

CATransform3D CATransform3DMakeAffineTransform(const CGAffineTransform& t);
// YES when the transform keeps z = 0 points in the plane without perspective, so that
// CATransform3DGetAffineTransform loses nothing.
bool CATransform3DIsAffine(const CATransform3D& t);
// The 2D part (m11, m12, m21, m22, m41, m42); the rest is dropped.
CGAffineTransform CATransform3DGetAffineTransform(const CATransform3D& t);

// Maps a point of the z = 0 plane through the transform, with the perspective divide.
CGPoint CATransform3DApplyToPoint(const CATransform3D& t, const CGPoint& p);

std::string NSStringFromCATransform3D(const CATransform3D& t);
