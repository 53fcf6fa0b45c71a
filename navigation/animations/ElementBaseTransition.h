#pragma once

#include <memory>

#include "navigation/animations/DisplayLinkAnimation.h"
#include "platform/foundation/NSObject.h"

class UIView;

// A transition of one view with its window on the run's clock and its easing curve.
// The base changes nothing and answers the identity. A nil view makes every view
// operation of a subclass do nothing.
class ElementBaseTransition : public NSObject, public DisplayLinkAnimation {
public:
    // Milliseconds, the default handed to a duration option.
    static constexpr double defaultDuration = 300;

    ElementBaseTransition(std::shared_ptr<UIView> view, double startDelay, double duration,
                          InterpolatorRef interpolator)
        : view_(std::move(view)),
          startDelay_(startDelay),
          duration_(duration),
          interpolator_(std::move(interpolator)) {}

    CATransform3D animateWithProgress(double) override { return CATransform3DIdentity; }
    void end() override {}
    double duration() const override { return duration_; }
    double startDelay() const override { return startDelay_; }
    const InterpolatorRef& interpolator() const override { return interpolator_; }
    const std::shared_ptr<UIView>& view() const { return view_; }

private:
    std::shared_ptr<UIView> view_;
    double startDelay_;
    double duration_;
    InterpolatorRef interpolator_;
};
