/*
 * Drives a list of transitions over one view, frame by frame. setAnimations fills two lists: the
 * full one feeds maxDuration, while the other shrinks as transitions finish and is the one
 * updateAnimations and end walk. Both methods build a new product of transforms from the identity
 * and pass it to applyTransform, so nothing accumulates on the layer from one frame to the next.
 */
#include "navigation/animations/BaseAnimator.h"

#include <algorithm>

#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIView.h"

void BaseAnimator::setAnimations(Animations animations) {
    animations_ = std::move(animations);
    unfinished_ = animations_;
}

void BaseAnimator::updateAnimations(double elapsed) {
    CATransform3D transform = CATransform3DIdentity;
    Animations finished;
    for (const auto& animation : unfinished_) {
        double delay = animation->startDelay();
        double duration = animation->duration();
        // With delay 0.2 and duration 0.5, elapsed 0.45 gives progress 0.5. A duration of 0 can't
        // pass this test, so the division below never meets a zero.
        if (delay < elapsed && elapsed < delay + duration) {
            double progress = (elapsed - delay) / duration;
            transform = CATransform3DConcat(transform, animation->animateWithProgress(progress));
        } else if (elapsed >= delay + duration) {
            transform = CATransform3DConcat(transform, animation->animateWithProgress(1));
            animation->end();
            finished.push_back(animation);
        }
    }
    // Erasing inside the loop above would invalidate its iterators, so finished transitions are
    // collected first and dropped here.
    std::erase_if(unfinished_, [&](const auto& animation) {
        return std::find(finished.begin(), finished.end(), animation) != finished.end();
    });
    applyTransform(transform);
}

double BaseAnimator::maxDuration() const {
    double longest = 0;
    for (const auto& animation : animations_)
        longest = std::max(longest, animation->startDelay() + animation->duration());
    return longest;
}

void BaseAnimator::end() {
    CATransform3D transform = CATransform3DIdentity;
    for (const auto& animation : unfinished_) {
        transform = CATransform3DConcat(transform, animation->animateWithProgress(1));
        animation->end();
    }
    unfinished_.clear();
    applyTransform(transform);
}

void BaseAnimator::applyTransform(const CATransform3D& transform) {
    if (view_)
        view_->layer()->setTransform(transform);
}
