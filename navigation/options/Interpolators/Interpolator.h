#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"

// An easing curve: linear progress in, eased progress out. The animation engine blends
// from + eased · (to − from). Curves are immutable, so option trees and running
// animations share them freely.
class Interpolator : public NSObject {
public:
    // Progress normally runs from 0 to 1; curves do not clamp it unless they say so.
    virtual double interpolate(double progress) const = 0;
};

using InterpolatorRef = std::shared_ptr<const Interpolator>;
