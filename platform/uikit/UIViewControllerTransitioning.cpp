/*
 * Holds the state of one transition and passes its end on to the handlers waiting for it. The
 * context answers lookups from its fixed parts and records progress, cancellation and completion,
 * while the coordinator queues blocks and reads that state through the context. The end of the
 * interaction and the end of the transition are separate steps, each with its own handlers.
 */
#include "platform/uikit/UIViewControllerTransitioning.h"

#include <algorithm>

#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"

UIViewControllerContextTransitioning::UIViewControllerContextTransitioning(Parts parts)
    : parts_(std::move(parts)) {}

std::shared_ptr<UIViewController> UIViewControllerContextTransitioning::viewControllerForKey(
    const UITransitionContextViewControllerKey& key) const {
    if (key == UITransitionContextFromViewControllerKey)
        return parts_.fromViewController;
    if (key == UITransitionContextToViewControllerKey)
        return parts_.toViewController;
    return nullptr;
}

std::shared_ptr<UIView> UIViewControllerContextTransitioning::viewForKey(
    const UITransitionContextViewKey& key) const {
    if (key == UITransitionContextFromViewKey)
        return parts_.fromView;
    if (key == UITransitionContextToViewKey)
        return parts_.toView;
    return nullptr;
}

CGRect UIViewControllerContextTransitioning::initialFrameForViewController(
    const std::shared_ptr<UIViewController>& vc) const {
    // The null test keeps a null argument from matching an absent controller. Only the "from"
    // controller has an initial frame; others get CGRectZero.
    if (vc && vc == parts_.fromViewController)
        return parts_.initialFrameOfFrom;
    return CGRectZero;
}

CGRect UIViewControllerContextTransitioning::finalFrameForViewController(
    const std::shared_ptr<UIViewController>& vc) const {
    if (vc && vc == parts_.toViewController)
        return parts_.finalFrameOfTo;
    return CGRectZero;
}

void UIViewControllerContextTransitioning::updateInteractiveTransition(double percentComplete) {
    // Progress stays within 0 to 1: a driver reporting 1.3 is stored as 1.0.
    percentComplete_ = std::clamp(percentComplete, 0.0, 1.0);
}

void UIViewControllerContextTransitioning::finishInteractiveTransition() {
    // Set before the handler runs, so code it calls already reads the outcome from
    // transitionWasCancelled().
    cancelled_ = false;
    if (auto handler = std::move(onInteractionEnd_))
        handler(false);
}

void UIViewControllerContextTransitioning::cancelInteractiveTransition() {
    cancelled_ = true;
    if (auto handler = std::move(onInteractionEnd_))
        handler(true);
}

void UIViewControllerContextTransitioning::completeTransition(bool didComplete) {
    if (completed_)
        return;
    // Set before the handler runs, so a nested completeTransition returns early.
    completed_ = true;
    if (!didComplete)
        cancelled_ = true;
    // A transition abandoned at 0.4 keeps reporting 0.4, while a completed one reports 1.
    percentComplete_ = didComplete ? 1 : percentComplete_;
    // Keep the context alive while the platform's bookkeeping runs: it may drop the
    // last reference the transition held.
    auto keepAlive = self<UIViewControllerContextTransitioning>();
    if (auto handler = std::move(onComplete_))
        handler(didComplete);
}

bool UIViewControllerTransitionCoordinator::animateAlongsideTransition(
    UIViewControllerTransitionCoordinatorBlock animation,
    UIViewControllerTransitionCoordinatorBlock completion) {
    auto self = std::static_pointer_cast<UIViewControllerTransitionCoordinatorContext>(shared_from_this());
    if (animation)
        animation(self);
    if (completion) {
        // Once the context has completed, the block runs immediately instead of waiting in the
        // queue.
        if (context_->isCompleted()) {
            completion(self);
        } else {
            completions_.push_back(std::move(completion));
        }
    }
    return true;
}

void UIViewControllerTransitionCoordinator::notifyWhenInteractionChangesUsingBlock(
    UIViewControllerTransitionCoordinatorBlock handler) {
    // Dropped unless setInteractive(true) came first, and also once the interaction has ended.
    if (handler && interactive_)
        interactionHandlers_.push_back(std::move(handler));
}

void UIViewControllerTransitionCoordinator::interactionDidEnd() {
    // Cleared first, so handlers see isInteractive() as false and any handler they register is
    // dropped.
    interactive_ = false;
    auto self = std::static_pointer_cast<UIViewControllerTransitionCoordinatorContext>(shared_from_this());
    auto handlers = std::move(interactionHandlers_);
    interactionHandlers_.clear();
    for (auto& handler : handlers) handler(self);
}

void UIViewControllerTransitionCoordinator::transitionDidEnd() {
    interactive_ = false;
    auto self = std::static_pointer_cast<UIViewControllerTransitionCoordinatorContext>(shared_from_this());
    // The loop walks a local list, so a completion that queues another block cannot invalidate the
    // iteration.
    auto completions = std::move(completions_);
    completions_.clear();
    for (auto& completion : completions) completion(self);
}
