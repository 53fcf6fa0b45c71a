/*
 * Recognises a long press with a delayed block on the main queue instead of polling. touchesBegan
 * schedules the block, and it moves the state to Began if the same press is still down and
 * undecided. Movement or lifting can settle the state first, and reset() makes a waiting block
 * stale.
 */
#include "platform/uikit/UILongPressGestureRecognizer.h"

#include <cmath>

#include "platform/foundation/Dispatch.h"

void UILongPressGestureRecognizer::touchesBegan(const std::vector<UITouchPtr>& touches,
                                                const UIEventPtr& event) {
    UIGestureRecognizer::touchesBegan(touches, event);
    start_ = locationInView(nullptr);
    pressing_ = true;
    // Blocks are not cancelled but outdated. A first press captures 1; lifting and pressing again
    // makes the counter 2, so the first block finds a mismatch and does nothing.
    uint64_t generation = ++generation_;
    // A weak reference keeps the waiting block from prolonging the recogniser's life.
    std::weak_ptr<UILongPressGestureRecognizer> weak = weakSelf<UILongPressGestureRecognizer>();
    dispatch_after(dispatch_time_after(minimumPressDuration_), dispatch_get_main_queue(), [weak, generation] {
        auto self = weak.lock();
        if (self && self->generation_ == generation && self->pressing_ &&
            self->state() == UIGestureRecognizerState::Possible) {
            self->setState(UIGestureRecognizerState::Began);
        }
    });
}

void UILongPressGestureRecognizer::touchesMoved(const std::vector<UITouchPtr>& touches,
                                                const UIEventPtr& event) {
    UIGestureRecognizer::touchesMoved(touches, event);
    if (state() != UIGestureRecognizerState::Possible) {
        changeIfBegun();
        return;
    }
    CGPoint p = locationInView(nullptr);
    // Distance is measured straight from the start point, not along the path; exactly the allowed
    // distance still passes.
    if (std::hypot(p.x - start_.x, p.y - start_.y) > allowableMovement_)
        setState(UIGestureRecognizerState::Failed);
}

void UILongPressGestureRecognizer::touchesEnded(const std::vector<UITouchPtr>& touches,
                                                const UIEventPtr& event) {
    UIGestureRecognizer::touchesEnded(touches, event);
    pressing_ = false;
    endOrFail();
}

void UILongPressGestureRecognizer::reset() {
    UIGestureRecognizer::reset();
    pressing_ = false;
    ++generation_;
}
