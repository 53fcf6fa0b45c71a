/*
 * Turns touches into control events, sends them to registered closures and actions, and holds the
 * flags that make up the control state. A touch that begins starts tracking, and the move, end and
 * cancel handlers do nothing without it, so disabling a control in mid-touch silences the rest of
 * that touch. The flag setters call stateDidChange only when a value really changes, which gives
 * subclasses one place to refresh their look.
 */
#include "platform/uikit/UIControl.h"

#include <algorithm>

#include "platform/uikit/UIMenu.h"
#include "platform/uikit/UITouch.h"

std::shared_ptr<UIControl> UIControl::create(CGRect frame) {
    auto control = createShared<UIControl>();
    control->setFrame(frame);
    return control;
}

size_t UIControl::addTarget(Target target, UIControlEvents events) {
    // The answer 0 means that nothing was registered; otherwise the token is what removeTarget
    // needs later.
    if (!target || events == 0)
        return 0;
    size_t token = nextToken_++;
    targets_.push_back({token, std::move(target), nullptr, events});
    return token;
}

void UIControl::addAction(const std::shared_ptr<UIAction>& action, UIControlEvents events) {
    if (!action || events == 0)
        return;
    // Adding an action again widens its event mask instead of registering it twice, so it still
    // runs once per send.
    for (auto& registration : targets_) {
        if (registration.action == action) {
            registration.events |= events;
            return;
        }
    }
    targets_.push_back({nextToken_++, nullptr, action, events});
}

// Only the given event bits are cleared. A target registered for touch down and touch cancel stays
// for cancel when touch down is removed, and the entry is erased once no bits are left.
void UIControl::removeTarget(size_t token, UIControlEvents events) {
    for (auto& registration : targets_) {
        if (registration.token == token)
            registration.events &= ~events;
    }
    targets_.erase(
        std::remove_if(targets_.begin(), targets_.end(), [](const Registration& r) { return r.events == 0; }),
        targets_.end());
}

void UIControl::removeAction(const std::shared_ptr<UIAction>& action, UIControlEvents events) {
    for (auto& registration : targets_) {
        if (registration.action == action)
            registration.events &= ~events;
    }
    targets_.erase(
        std::remove_if(targets_.begin(), targets_.end(), [](const Registration& r) { return r.events == 0; }),
        targets_.end());
}

UIControlEvents UIControl::allControlEvents() const {
    UIControlEvents events = 0;
    for (auto& registration : targets_) events |= registration.events;
    return events;
}

void UIControl::sendActionsForControlEvents(UIControlEvents events) {
    // A handler may release the last outside reference to this control; this one keeps it alive
    // until the loop ends.
    auto keep = self<UIControl>();
    // A target may add or remove targets while it runs: work on a copy.
    auto targets = targets_;
    // Because of the copy, a target removed by an earlier handler still runs in this round, and
    // one added now waits for the next send.
    for (auto& registration : targets) {
        // One shared bit is enough, and a registration that matches several bits still runs once.
        if (!(registration.events & events))
            continue;
        if (registration.target) {
            registration.target(*this);
        } else if (registration.action) {
            registration.action->perform();
        }
    }
}

void UIControl::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (!enabled) {
        // The fields are cleared directly, not through setHighlighted, so stateDidChange runs once
        // and sees the final state. No cancel event is sent for the dropped touch.
        highlighted_ = false;
        tracking_ = false;
    }
    stateDidChange();
}

void UIControl::setSelected(bool selected) {
    if (selected == selected_)
        return;
    selected_ = selected;
    stateDidChange();
}

void UIControl::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_)
        return;
    highlighted_ = highlighted;
    stateDidChange();
}

// Flags combine, so a control that is both disabled and selected reports both bits.
UIControlState UIControl::state() const {
    UIControlState state = UIControlStateNormal;
    if (highlighted_)
        state |= UIControlStateHighlighted;
    if (!enabled_)
        state |= UIControlStateDisabled;
    if (selected_)
        state |= UIControlStateSelected;
    return state;
}

std::shared_ptr<UIView> UIControl::hitTest(CGPoint point, const UIEventPtr& event) {
    if (!enabled_) {
        // Hit testing skips a disabled control (and its subviews): the touch goes to
        // what lies behind it.
        return nullptr;
    }
    return UIView::hitTest(point, event);
}

bool UIControl::touchInside(const Touches& touches) const {
    if (touches.empty())
        return false;
    auto self = std::const_pointer_cast<UIControl>(this->self<UIControl>());
    // Only the first touch counts, measured in the control's own coordinates; an empty list counts
    // as outside.
    CGPoint p = touches.front()->locationInView(self);
    return CGRectContainsPoint(bounds(), p);
}

void UIControl::touchesBegan(const Touches& touches, const UIEventPtr&) {
    if (!enabled_)
        return;
    tracking_ = true;
    // The touch is taken to start inside without a test, so a first move outside reports an exit.
    wasInside_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(UIControlEventTouchDown);
}

void UIControl::touchesMoved(const Touches& touches, const UIEventPtr&) {
    if (!tracking_)
        return;
    bool inside = touchInside(touches);
    setHighlighted(inside);
    UIControlEvents events = inside ? UIControlEventTouchDragInside : UIControlEventTouchDragOutside;
    // Crossing the edge adds to the drag event: leaving sends DragOutside and DragExit in one
    // call, so a target registered for both runs once.
    if (inside != wasInside_)
        events |= inside ? UIControlEventTouchDragEnter : UIControlEventTouchDragExit;
    wasInside_ = inside;
    sendActionsForControlEvents(events);
}

void UIControl::touchesEnded(const Touches& touches, const UIEventPtr&) {
    if (!tracking_)
        return;
    // Tracking and highlight are cleared before the event goes out, so handlers see the control
    // already released.
    tracking_ = false;
    bool inside = touchInside(touches);
    setHighlighted(false);
    // The primary action is sent only for a release inside, together with TouchUpInside.
    sendActionsForControlEvents(inside ? (UIControlEventTouchUpInside | UIControlEventPrimaryActionTriggered)
                                       : UIControlEventTouchUpOutside);
}

// A cancelled touch sends neither of the touch-up events, wherever the finger was.
void UIControl::touchesCancelled(const Touches&, const UIEventPtr&) {
    if (!tracking_)
        return;
    tracking_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(UIControlEventTouchCancel);
}
