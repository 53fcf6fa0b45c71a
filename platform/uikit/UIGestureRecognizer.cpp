/*
 * Runs the state machine of a gesture recogniser and calls its actions. New states are asked for
 * through setState, which puts a first recognition before the delegate, the view and the arbiter
 * of the current touch before it takes effect. A refused recogniser fails, while a postponed one
 * stays possible until it is asked for again. Once the touch is over, reset forgets the touches
 * and returns the recogniser to possible, so that it can recognise anew.
 */
#include "platform/uikit/UIGestureRecognizer.h"

#include <algorithm>

#include "platform/uikit/UIView.h"

const char* NSStringFromUIGestureRecognizerState(UIGestureRecognizerState state) {
    switch (state) {
        case UIGestureRecognizerState::Possible:
            return "possible";
        case UIGestureRecognizerState::Began:
            return "began";
        case UIGestureRecognizerState::Changed:
            return "changed";
        case UIGestureRecognizerState::Ended:
            return "ended";
        case UIGestureRecognizerState::Cancelled:
            return "cancelled";
        case UIGestureRecognizerState::Failed:
            return "failed";
    }
    return "unknown";
}

UIGestureRecognizer::UIGestureRecognizer(Action action) {
    if (action)
        actions_.push_back(std::move(action));
}

// An empty action is dropped, so fireActions can call each entry unchecked.
void UIGestureRecognizer::addTarget(Action action) {
    if (action)
        actions_.push_back(std::move(action));
}

void UIGestureRecognizer::fireActions() {
    // Both copies are needed: an action may drop the last outside reference to the recogniser, or
    // add a target while the loop runs.
    auto keep = self<UIGestureRecognizer>();
    auto actions = actions_;
    for (auto& action : actions) {
        action(*this);
    }
}

void UIGestureRecognizer::setState(UIGestureRecognizerState state) {
    using S = UIGestureRecognizerState;
    auto keep = self<UIGestureRecognizer>();
    if (state_ == S::Possible && (state == S::Began || state == S::Ended)) {
        bool allowed = true;
        if (auto delegate = this->delegate()) {
            allowed = delegate->gestureRecognizerShouldBegin(*this);
        }
        if (allowed) {
            if (auto view = this->view())
                allowed = view->gestureRecognizerShouldBegin(*this);
        }
        auto arbiter = arbiter_.lock();
        if (allowed && arbiter) {
            switch (arbiter->mayBegin(*this)) {
                case Arbiter::Verdict::Allow:
                    break;
                case Arbiter::Verdict::Deny:
                    allowed = false;
                    break;
                case Arbiter::Verdict::Defer:
                    // The state stays Possible; the arbiter can repeat the request once the
                    // requirements are settled.
                    arbiter->didDefer(*this, state);
                    return;
            }
        }
        if (!allowed) {
            state_ = S::Failed;
            if (arbiter)
                arbiter->didFail(*this);
            return;
        }
        // The state is set before didBegin, because the arbiter then fails the rivals and must
        // already count this recogniser as recognised. The actions come last, after that
        // arbitration.
        state_ = state;
        if (arbiter)
            arbiter->didBegin(*this);
        fireActions();
        return;
    }
    // Repeating a state does nothing, except for Changed, which fires the actions each time.
    if (state == state_ && state != S::Changed) {
        return;
    }
    state_ = state;
    switch (state) {
        case S::Changed:
        case S::Ended:
        case S::Cancelled:
            fireActions();
            break;
        case S::Failed:
            if (auto arbiter = arbiter_.lock())
                arbiter->didFail(*this);
            break;
        default:
            break;
    }
}

void UIGestureRecognizer::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (!enabled) {
        // The actions hear of the cancel before reset wipes the state and the touches.
        if (state_ == UIGestureRecognizerState::Began || state_ == UIGestureRecognizerState::Changed) {
            setState(UIGestureRecognizerState::Cancelled);
        }
        reset();
    }
}

// Held weakly, so two recognisers that name each other do not keep each other alive.
void UIGestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<UIGestureRecognizer>& other) {
    if (other && other.get() != this)
        failureRequirements_.push_back(other);
}

std::vector<std::shared_ptr<UIGestureRecognizer>> UIGestureRecognizer::failureRequirements() const {
    std::vector<std::shared_ptr<UIGestureRecognizer>> list;
    for (auto& weak : failureRequirements_) {
        if (auto other = weak.lock())
            list.push_back(other);
    }
    return list;
}

// The mean of the tracked touches: (10, 20) and (30, 40) give (20, 30). With no touches, as after
// reset, the answer is zero.
CGPoint UIGestureRecognizer::locationInView(const std::shared_ptr<UIView>& view) const {
    if (touches_.empty())
        return CGPointZero;
    CGPoint sum{0, 0};
    for (auto& touch : touches_) {
        CGPoint p = touch->locationInView(view);
        sum.x += p.x;
        sum.y += p.y;
    }
    return {sum.x / touches_.size(), sum.y / touches_.size()};
}

void UIGestureRecognizer::touchesBegan(const std::vector<UITouchPtr>& touches, const UIEventPtr&) {
    for (auto& touch : touches) {
        if (std::find(touches_.begin(), touches_.end(), touch) == touches_.end())
            touches_.push_back(touch);
    }
}

void UIGestureRecognizer::touchesMoved(const std::vector<UITouchPtr>&, const UIEventPtr&) {}

// Ended touches stay in touches_ until reset, so locationInView still has a position to give when
// the final action fires.
void UIGestureRecognizer::touchesEnded(const std::vector<UITouchPtr>&, const UIEventPtr&) {}

void UIGestureRecognizer::touchesCancelled(const std::vector<UITouchPtr>&, const UIEventPtr&) {
    using S = UIGestureRecognizerState;
    if (state_ == S::Began || state_ == S::Changed) {
        setState(S::Cancelled);
    } else if (state_ == S::Possible) {
        setState(S::Failed);
    }
}

void UIGestureRecognizer::changeIfBegun() {
    using S = UIGestureRecognizerState;
    if (state_ == S::Began || state_ == S::Changed)
        setState(S::Changed);
}

// A gesture that never began fails here; asking for Ended from Possible would count as a
// recognition.
void UIGestureRecognizer::endOrFail() {
    using S = UIGestureRecognizerState;
    if (state_ == S::Began || state_ == S::Changed) {
        setState(S::Ended);
    } else if (state_ == S::Possible) {
        setState(S::Failed);
    }
}

void UIGestureRecognizer::reset() {
    // Written directly rather than through setState, so no action fires and no arbiter is told.
    state_ = UIGestureRecognizerState::Possible;
    touches_.clear();
}

std::string UIGestureRecognizer::description() const {
    return "<" + className() + ": state=" + NSStringFromUIGestureRecognizerState(state_) +
           (name_.empty() ? "" : " name=" + name_) + ">";
}
