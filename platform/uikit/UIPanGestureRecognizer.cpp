/*
 * Follows a touch in window coordinates and turns it into a pan with translation and velocity. A
 * touch going down sets the start point, each move updates the current point, velocity and time,
 * and the getters convert to a view's coordinates only when asked.
 */
#include "platform/uikit/UIPanGestureRecognizer.h"

#include <cmath>

#include "platform/uikit/UIView.h"

namespace {
// Compared with >=, so exactly 10 points is enough: a move of (6, 8) has length 10 and begins the
// pan, (6, 7) at about 9.2 does not.
constexpr CGFloat kHysteresis = 10;

// A window vector in a view's coordinates (nil: the window's).
CGPoint vectorInView(CGPoint vector, const std::shared_ptr<UIView>& view) {
    if (!view)
        return vector;
    // Converting both ends and subtracting removes the view's offset. For an unscaled view at
    // (100, 50), the vector (10, 0) gives a = (-100, -50) and b = (-90, -50), so the answer is
    // (10, 0); converting the vector alone would give (-90, -50).
    CGPoint a = view->convertPointFromView({0, 0}, nullptr);
    CGPoint b = view->convertPointFromView(vector, nullptr);
    return {b.x - a.x, b.y - a.y};
}

CGPoint vectorFromView(CGPoint vector, const std::shared_ptr<UIView>& view) {
    if (!view)
        return vector;
    CGPoint a = view->convertPointToView({0, 0}, nullptr);
    CGPoint b = view->convertPointToView(vector, nullptr);
    return {b.x - a.x, b.y - a.y};
}
}  // namespace

CGPoint UIPanGestureRecognizer::translationInView(const std::shared_ptr<UIView>& view) const {
    return vectorInView({current_.x - start_.x, current_.y - start_.y}, view);
}

void UIPanGestureRecognizer::setTranslation(CGPoint translation, const std::shared_ptr<UIView>& view) {
    CGPoint inWindow = vectorFromView(translation, view);
    // Moves the start, not the finger's position. With the finger at x = 150, a translation of 0
    // puts the start at 150 and later movement counts from there.
    start_ = {current_.x - inWindow.x, current_.y - inWindow.y};
}

CGPoint UIPanGestureRecognizer::velocityInView(const std::shared_ptr<UIView>& view) const {
    return vectorInView(velocity_, view);
}

void UIPanGestureRecognizer::touchesBegan(const std::vector<UITouchPtr>& touches, const UIEventPtr& event) {
    UIGestureRecognizer::touchesBegan(touches, event);
    start_ = current_ = locationInView(nullptr);
    velocity_ = {0, 0};
    lastTime_ = touches.empty() ? 0 : touches.front()->timestamp();
}

void UIPanGestureRecognizer::touchesMoved(const std::vector<UITouchPtr>& touches, const UIEventPtr& event) {
    UIGestureRecognizer::touchesMoved(touches, event);
    // Kept before current_ is overwritten, since the velocity needs both points.
    CGPoint previous = current_;
    current_ = locationInView(nullptr);
    double now = touches.empty() ? lastTime_ : touches.front()->timestamp();
    double dt = now - lastTime_;
    // Two events with the same time would divide by zero, so the last velocity stands. Otherwise 5
    // points in 0.01 seconds give 500.
    if (dt > 0) {
        velocity_ = {(current_.x - previous.x) / dt, (current_.y - previous.y) / dt};
    }
    lastTime_ = now;
    // Once out of Possible, the threshold no longer applies, and returning here keeps Began from
    // being set again.
    if (state() != UIGestureRecognizerState::Possible) {
        changeIfBegun();
        return;
    }
    if (std::hypot(current_.x - start_.x, current_.y - start_.y) >= kHysteresis)
        setState(UIGestureRecognizerState::Began);
}

void UIPanGestureRecognizer::touchesEnded(const std::vector<UITouchPtr>& touches, const UIEventPtr& event) {
    UIGestureRecognizer::touchesEnded(touches, event);
    endOrFail();
}

void UIPanGestureRecognizer::reset() {
    UIGestureRecognizer::reset();
    // Translation and velocity stay readable after the gesture, until the next one begins.
}
