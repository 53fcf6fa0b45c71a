/*
 * Builds, combines, inverts, applies and prints 4×4 transforms, holding no state: functions that
 * produce a transform return a new value and leave their inputs alone. The Make functions start
 * from the identity that the struct's defaults give and overwrite the entries they need.
 * Translate, Scale and Rotate make such an elementary matrix and hand it to the concatenation as
 * its first operand. Code that loops over entries flattens the struct into an array first.
 */
#include "platform/quartz/CATransform3D.h"

#include <array>
#include <cstdio>

namespace {

using Matrix = std::array<CGFloat, 16>;

// Row-major order: the entry in row r, column c, both counted from 0, sits at r * 4 + c, so m41 is
// index 12. fromArray must keep the same order.
Matrix toArray(const CATransform3D& t) {
    return {t.m11, t.m12, t.m13, t.m14, t.m21, t.m22, t.m23, t.m24,
            t.m31, t.m32, t.m33, t.m34, t.m41, t.m42, t.m43, t.m44};
}

CATransform3D fromArray(const Matrix& m) {
    return {m[0], m[1], m[2],  m[3],  m[4],  m[5],  m[6],  m[7],
            m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15]};
}

}  // namespace

CATransform3D CATransform3DMakeTranslation(CGFloat tx, CGFloat ty, CGFloat tz) {
    CATransform3D t;
    t.m41 = tx;
    t.m42 = ty;
    t.m43 = tz;
    return t;
}

CATransform3D CATransform3DMakeScale(CGFloat sx, CGFloat sy, CGFloat sz) {
    CATransform3D t;
    t.m11 = sx;
    t.m22 = sy;
    t.m33 = sz;
    return t;
}

CATransform3D CATransform3DMakeRotation(CGFloat angle, CGFloat x, CGFloat y, CGFloat z) {
    // The formula below needs a unit axis. Components so large that their squares overflow give an
    // infinite length, which is answered like a zero one.
    CGFloat length = std::sqrt(x * x + y * y + z * z);
    if (length == 0 || !std::isfinite(length))
        return CATransform3DIdentity;
    x /= length;
    y /= length;
    z /= length;
    CGFloat c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    CATransform3D t;
    // The axis-angle formula laid out for row vectors. Axis (0, 0, 2) and a quarter turn give z =
    // 1, c = 0, s = 1, so m12 = 1 and m21 = -1, and (1, 0) maps to (0, 1).
    t.m11 = k * x * x + c;
    t.m12 = k * x * y + s * z;
    t.m13 = k * x * z - s * y;
    t.m21 = k * x * y - s * z;
    t.m22 = k * y * y + c;
    t.m23 = k * y * z + s * x;
    t.m31 = k * x * z + s * y;
    t.m32 = k * y * z - s * x;
    t.m33 = k * z * z + c;
    return t;
}

CATransform3D CATransform3DConcat(const CATransform3D& a, const CATransform3D& b) {
    Matrix x = toArray(a), y = toArray(b), r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            CGFloat sum = 0;
            // Row i of a times column j of b. Translating by 10 and then scaling by 2 gives m41 =
            // 10 * 2 = 20; the other order gives 10.
            for (int k = 0; k < 4; ++k) sum += x[i * 4 + k] * y[k * 4 + j];
            r[i * 4 + j] = sum;
        }
    return fromArray(r);
}

CATransform3D CATransform3DTranslate(const CATransform3D& t, CGFloat tx, CGFloat ty, CGFloat tz) {
    return CATransform3DConcat(CATransform3DMakeTranslation(tx, ty, tz), t);
}

CATransform3D CATransform3DScale(const CATransform3D& t, CGFloat sx, CGFloat sy, CGFloat sz) {
    return CATransform3DConcat(CATransform3DMakeScale(sx, sy, sz), t);
}

CATransform3D CATransform3DRotate(const CATransform3D& t, CGFloat angle, CGFloat x, CGFloat y, CGFloat z) {
    // A zero axis leaves t as it is rather than applying a rotation about nothing.
    return CATransform3DConcat(CATransform3DMakeRotation(angle, x, y, z), t);
}

CATransform3D CATransform3DInvert(const CATransform3D& t) {
    // Gauss-Jordan elimination with partial pivoting on [t | I].
    Matrix m = toArray(t), inv = toArray(CATransform3DIdentity);
    // After each pass, columns 0 to col of m match the identity, and inv holds the same row
    // operations applied to I.
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 4; ++row)
            if (std::abs(m[row * 4 + col]) > std::abs(m[pivot * 4 + col]))
                pivot = row;
        // The largest candidate being zero means that the column offers no pivot, so t is
        // singular. Only copies have been changed, so t can still be returned.
        CGFloat p = m[pivot * 4 + col];
        if (p == 0 || !std::isfinite(p))
            return t;
        if (pivot != col)
            for (int k = 0; k < 4; ++k) {
                std::swap(m[pivot * 4 + k], m[col * 4 + k]);
                std::swap(inv[pivot * 4 + k], inv[col * 4 + k]);
            }
        for (int k = 0; k < 4; ++k) {
            m[col * 4 + k] /= p;
            inv[col * 4 + k] /= p;
        }
        for (int row = 0; row < 4; ++row) {
            if (row == col)
                continue;
            // Copied first, because the loop below overwrites this entry with zero while f is
            // still needed.
            CGFloat f = m[row * 4 + col];
            if (f == 0)
                continue;
            for (int k = 0; k < 4; ++k) {
                m[row * 4 + k] -= f * m[col * 4 + k];
                inv[row * 4 + k] -= f * inv[col * 4 + k];
            }
        }
    }
    return fromArray(inv);
}

CATransform3D CATransform3DMakeAffineTransform(const CGAffineTransform& a) {
    CATransform3D t;
    t.m11 = a.a;
    t.m12 = a.b;
    t.m21 = a.c;
    t.m22 = a.d;
    t.m41 = a.tx;
    t.m42 = a.ty;
    return t;
}

// The comparisons are exact, so rounding noise in one of these entries is enough to answer false.
bool CATransform3DIsAffine(const CATransform3D& t) {
    return t.m13 == 0 && t.m14 == 0 && t.m23 == 0 && t.m24 == 0 && t.m31 == 0 && t.m32 == 0 && t.m33 == 1 &&
           t.m34 == 0 && t.m43 == 0 && t.m44 == 1;
}

CGAffineTransform CATransform3DGetAffineTransform(const CATransform3D& t) {
    return {t.m11, t.m12, t.m21, t.m22, t.m41, t.m42};
}

CGPoint CATransform3DApplyToPoint(const CATransform3D& t, const CGPoint& p) {
    CGFloat x = p.x * t.m11 + p.y * t.m21 + t.m41;
    CGFloat y = p.x * t.m12 + p.y * t.m22 + t.m42;
    // With z = 0 the third row drops out. If m14 is 0.01, the point (100, 0) gets w = 2 and its x
    // becomes 50. A w of 0 would divide by zero, so that point is returned undivided.
    CGFloat w = p.x * t.m14 + p.y * t.m24 + t.m44;
    if (w == 1 || w == 0)
        return {x, y};
    return {x / w, y / w};
}

std::string NSStringFromCATransform3D(const CATransform3D& t) {
    Matrix m = toArray(t);
    std::string out = "[";
    char buffer[32];
    for (int i = 0; i < 16; ++i) {
        // Rows are parted by semicolons and entries by spaces, so the identity starts "[1 0 0 0; 0
        // 1 0 0".
        std::snprintf(buffer, sizeof buffer, "%s%g", i == 0 ? "" : (i % 4 == 0 ? "; " : " "), m[i]);
        out += buffer;
    }
    return out + "]";
}
