#pragma once

#include <memory>
#include <vector>

#include "navigation/animations/DisplayLinkAnimation.h"
#include "platform/foundation/NSObject.h"

class UIView;

// Owns one view and the transitions that act on it. On every update the transitions
// that are inside their window, or that finish in this update, are asked for their
// state; the product of their transforms, in list order, becomes the view's layer
// transform.
class BaseAnimator : public NSObject, public DisplayLinkAnimatorDelegate {
public:
    using Animations = std::vector<std::shared_ptr<DisplayLinkAnimation>>;

    const std::shared_ptr<UIView>& view() const { return view_; }
    void setView(std::shared_ptr<UIView> view) { view_ = std::move(view); }
    const Animations& animations() const { return animations_; }
    // Every transition of the list counts as not finished.
    void setAnimations(Animations animations);

    // `elapsed` seconds since the run started: a transition waits while elapsed ≤ its
    // delay, runs inside its window, and at or after its end gets progress 1 and end().
    void updateAnimations(double elapsed) override;
    // The latest end (delay + duration) of all its transitions; 0 without any.
    double maxDuration() const override;
    // Ends every unfinished transition at progress 1.
    void end() override;

private:
    void applyTransform(const CATransform3D& transform);

    std::shared_ptr<UIView> view_;
    Animations animations_;
    Animations unfinished_;
};
