/*
 * Counts finger lifts towards the required number of taps and fails once a touch strays too far
 * from where it began.
 */
#include "platform/uikit/UITapGestureRecognizer.h"

#include <cmath>

namespace {
constexpr CGFloat kAllowableMovement = 10;
}

void UITapGestureRecognizer::touchesBegan(const std::vector<UITouchPtr>& touches, const UIEventPtr& event) {
    UIGestureRecognizer::touchesBegan(touches, event);
    // Taken anew for each touch, so the movement limit applies to each tap separately.
    start_ = locationInView(nullptr);
}

void UITapGestureRecognizer::touchesMoved(const std::vector<UITouchPtr>& touches, const UIEventPtr& event) {
    UIGestureRecognizer::touchesMoved(touches, event);
    CGPoint p = locationInView(nullptr);
    // Moving by 6 and 8 is exactly 10 and still passes.
    if (state() == UIGestureRecognizerState::Possible &&
        std::hypot(p.x - start_.x, p.y - start_.y) > kAllowableMovement) {
        setState(UIGestureRecognizerState::Failed);
    }
}

void UITapGestureRecognizer::touchesEnded(const std::vector<UITouchPtr>& touches, const UIEventPtr& event) {
    UIGestureRecognizer::touchesEnded(touches, event);
    if (state() != UIGestureRecognizerState::Possible)
        return;
    // The count lasts between taps until reset() clears it.
    if (++taps_ >= numberOfTapsRequired_) {
        setState(UIGestureRecognizerState::Recognized);
    }
}

void UITapGestureRecognizer::reset() {
    UIGestureRecognizer::reset();
    taps_ = 0;
}
