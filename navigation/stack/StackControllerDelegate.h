#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"
#include "platform/uikit/UINavigationController.h"

class CVXEventEmitter;

// The navigation delegate of every stack container: reports a screen that left the
// stack ("CVX.ScreenPopped", then drops its hosted view), sends the back-button event
// at the end of a swipe back when the popped screen asks for it, and relays the stack's
// back-button decision. Main thread only.
//
// It keeps the controller shown last (strongly, until the next show completes): that
// is how it knows, when the next show completes, which screen left.
class StackControllerDelegate : public NSObject, public UINavigationControllerDelegate {
public:
    explicit StackControllerDelegate(std::shared_ptr<CVXEventEmitter> eventEmitter);

    const std::shared_ptr<CVXEventEmitter>& eventEmitter() const { return eventEmitter_; }
    const UIViewControllerPtr& lastShownViewController() const { return lastShown_; }

    // During a swipe back, waits for the user to let go; a swipe that completes sends
    // "CVX.NavigationButtonPressed" for the popped screen when its own options set
    // navigationButtonEventOnSwipeBack (button id: its own back button's identifier, or
    // "CVX.back").
    void navigationControllerWillShowViewController(const std::shared_ptr<UINavigationController>& nc,
                                                    const UIViewControllerPtr& vc, bool animated) override;
    // The controller shown before, when no longer in the stack, is told screenPopped and
    // drops its hosted view. The shown controller is remembered.
    void navigationControllerDidShowViewController(const std::shared_ptr<UINavigationController>& nc,
                                                   const UIViewControllerPtr& vc, bool animated) override;
    // A push or pop whose screen's options ask for a custom animation (the incoming
    // screen's "push", the outgoing screen's "pop") runs it through a screen animation
    // controller; any other transition is the platform's own.
    std::shared_ptr<UIViewControllerAnimatedTransitioning>
    navigationControllerAnimationControllerForOperation(const std::shared_ptr<UINavigationController>& nc,
                                                        UINavigationControllerOperation operation,
                                                        const UIViewControllerPtr& fromVC,
                                                        const UIViewControllerPtr& toVC) override;

    // The stack's back-button decision, unchanged.
    bool navigationControllerShouldPopItem(const std::shared_ptr<UINavigationController>& nc,
                                           bool shouldPop) {
        return shouldPop;
    }

private:
    std::shared_ptr<CVXEventEmitter> eventEmitter_;
    UIViewControllerPtr lastShown_;
};
