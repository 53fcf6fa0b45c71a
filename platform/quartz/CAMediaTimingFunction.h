#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/quartz/CGGeometry.h"

inline constexpr const char* kCAMediaTimingFunctionLinear = "linear";
inline constexpr const char* kCAMediaTimingFunctionEaseIn = "easeIn";
inline constexpr const char* kCAMediaTimingFunctionEaseOut = "easeOut";
inline constexpr const char* kCAMediaTimingFunctionEaseInEaseOut = "easeInEaseOut";
inline constexpr const char* kCAMediaTimingFunctionDefault = "default";

// A pacing curve: the cubic Bézier from (0, 0) to (1, 1) through two control points,
// read as progress (y) against time (x).
class CAMediaTimingFunction : public NSObject {
public:
    // nullptr for a name that is none of the five above.
    static std::shared_ptr<CAMediaTimingFunction> functionWithName(const std::string& name);
    // The x coordinates are clamped to [0, 1] so that every time has one progress.
    static std::shared_ptr<CAMediaTimingFunction> functionWithControlPoints(CGFloat c1x, CGFloat c1y,
                                                                            CGFloat c2x, CGFloat c2y);

    // 0 is (0, 0), 1 and 2 the control points, 3 is (1, 1); others answer (0, 0).
    CGPoint controlPointAtIndex(size_t index) const;
    // Progress at time t in [0, 1] (clamped).
    double evaluate(double t) const;

    std::string description() const override;

    CAMediaTimingFunction(CGPoint c1, CGPoint c2) : c1_(c1), c2_(c2) {}

private:
    CGPoint c1_;
    CGPoint c2_;
};
