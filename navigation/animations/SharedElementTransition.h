#pragma once

#include <memory>

#include "navigation/animations/ElementAnimator.h"

class AnimatedReactView;
class SharedElementTransitionOptions;

// The animator of one shared-element pair: its view is the animated view that travels
// in the container, its transitions every property in which the two elements differ.
class SharedElementTransition : public ElementAnimator {
public:
    static std::shared_ptr<SharedElementTransition> create(
        std::shared_ptr<SharedElementTransitionOptions> options, std::shared_ptr<UIView> fromView,
        std::shared_ptr<UIView> toView, std::shared_ptr<UIView> containerView);

    const std::shared_ptr<SharedElementTransitionOptions>& transitionOptions() const {
        return transitionOptions_;
    }
    const std::shared_ptr<UIView>& fromView() const { return fromView_; }
    const std::shared_ptr<UIView>& toView() const { return toView_; }
    std::shared_ptr<AnimatedReactView> animatedView() const;

private:
    friend struct CreateAccess;
    using ElementAnimator::ElementAnimator;

    // With the pair's delay (default 0), duration (default 300 ms) and curve, in order:
    // the element property transitions of the options, then bounds, centre, background
    // colour, text, clip path, transform and corner radius where the elements differ,
    // then the animated view's own.
    Animations createSharedAnimations();

    std::shared_ptr<SharedElementTransitionOptions> transitionOptions_;
    std::shared_ptr<UIView> fromView_;
    std::shared_ptr<UIView> toView_;
};
