/*
 * Maps time to progress by searching for the curve parameter whose x equals the time, then taking
 * y at that parameter. Named and custom curves pass through one factory, which leaves the control
 * points finite and their x within [0, 1]. The search depends on this: x then never falls as the
 * parameter grows, so comparing x with the time tells which way to move.
 */
#include "platform/quartz/CAMediaTimingFunction.h"

#include <cstdio>

namespace {

// One coordinate of the curve and its derivative at parameter s (end points 0 and 1).
double bezier(double p1, double p2, double s) {
    // The start point's term is zero and drops out; the end point's is plain s³. With p1 = 0.42,
    // p2 = 1 and s = 0.5 the sum is 0.1575 + 0.375 + 0.125 = 0.6575.
    double u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

double bezierSlope(double p1, double p2, double s) {
    double u = 1 - s;
    return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

}  // namespace

std::shared_ptr<CAMediaTimingFunction> CAMediaTimingFunction::functionWithName(const std::string& name) {
    // Both coordinates become 3s² - 2s³, so progress equals time although s generally differs from
    // t.
    if (name == kCAMediaTimingFunctionLinear)
        return functionWithControlPoints(0, 0, 1, 1);
    if (name == kCAMediaTimingFunctionEaseIn)
        return functionWithControlPoints(0.42, 0, 1, 1);
    if (name == kCAMediaTimingFunctionEaseOut)
        return functionWithControlPoints(0, 0, 0.58, 1);
    if (name == kCAMediaTimingFunctionEaseInEaseOut)
        return functionWithControlPoints(0.42, 0, 0.58, 1);
    if (name == kCAMediaTimingFunctionDefault)
        return functionWithControlPoints(0.25, 0.1, 0.25, 1);
    return nullptr;
}

std::shared_ptr<CAMediaTimingFunction> CAMediaTimingFunction::functionWithControlPoints(CGFloat c1x,
                                                                                        CGFloat c1y,
                                                                                        CGFloat c2x,
                                                                                        CGFloat c2y) {
    // Finiteness is tested first because clamping would let NaN through; infinity becomes 0 as
    // well, not 1.
    auto clampX = [](CGFloat x) {
        return std::isfinite(x) ? std::clamp(x, CGFloat(0), CGFloat(1)) : CGFloat(0);
    };
    auto finiteY = [](CGFloat y) { return std::isfinite(y) ? y : CGFloat(0); };
    return std::make_shared<CAMediaTimingFunction>(CGPoint{clampX(c1x), finiteY(c1y)},
                                                   CGPoint{clampX(c2x), finiteY(c2y)});
}

CGPoint CAMediaTimingFunction::controlPointAtIndex(size_t index) const {
    switch (index) {
        case 1:
            return c1_;
        case 2:
            return c2_;
        case 3:
            return {1, 1};
        default:
            return {0, 0};
    }
}

double CAMediaTimingFunction::evaluate(double t) const {
    // The negated test sends NaN to 0 too.
    if (!(t > 0))
        return 0;
    if (t >= 1)
        return 1;
    // Find the curve parameter whose x is t: Newton's method from a good start, with
    // bisection as the fallback where the slope is flat.
    double s = t;
    for (int i = 0; i < 8; ++i) {
        double error = bezier(c1_.x, c2_.x, s) - t;
        if (std::abs(error) < 1e-12)
            return bezier(c1_.y, c2_.y, s);
        double slope = bezierSlope(c1_.x, c2_.x, s);
        if (std::abs(slope) < 1e-9)
            break;
        s -= error / slope;
        if (s < 0 || s > 1)
            break;
    }
    double lo = 0, hi = 1;
    s = t;
    // The root stays between lo and hi. The fixed count ends the loop even if rounding keeps the
    // error above the tolerance.
    for (int i = 0; i < 100; ++i) {
        double x = bezier(c1_.x, c2_.x, s);
        if (std::abs(x - t) < 1e-12)
            break;
        if (x < t)
            lo = s;
        else
            hi = s;
        s = (lo + hi) / 2;
    }
    return bezier(c1_.y, c2_.y, s);
}

std::string CAMediaTimingFunction::description() const {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "<CAMediaTimingFunction (%g, %g) (%g, %g)>", c1_.x, c1_.y, c2_.x,
                  c2_.y);
    return buffer;
}
