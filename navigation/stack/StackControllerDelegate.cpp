/*
 * Follows a stack through its will-show and did-show calls, with lastShown_ as the state that
 * links them. Did-show sets it last, so during the next transition it still names the screen being
 * left. Will-show reads it to prepare the swipe-back event, and did-show reads it to find out
 * whether that screen has gone. The choice of animation does not use it and depends on the two
 * screens' options alone.
 */
#include "navigation/stack/StackControllerDelegate.h"

#include <algorithm>

#include "navigation/animations/ScreenAnimationController.h"
#include "navigation/core/CVXEventEmitter.h"
#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/options/CVXNavigationOptions.h"

StackControllerDelegate::StackControllerDelegate(std::shared_ptr<CVXEventEmitter> eventEmitter)
    : eventEmitter_(std::move(eventEmitter)) {}

void StackControllerDelegate::navigationControllerWillShowViewController(
    const std::shared_ptr<UINavigationController>& nc, const UIViewControllerPtr& vc, bool animated) {
    // Nothing has been shown before the first screen, so there is none that a swipe could leave.
    if (!lastShown_)
        return;
    auto coordinator = nc->transitionCoordinator();
    if (!coordinator || !coordinator->isInteractive())
        return;
    // The block runs later, when did-show may have replaced lastShown_, so it holds its own copies
    // of the emitter and the leaving screen and does not capture the delegate.
    auto emitter = eventEmitter_;
    auto popped = lastShown_;
    coordinator->notifyWhenInteractionChangesUsingBlock(
        [emitter, popped](const std::shared_ptr<UIViewControllerTransitionCoordinatorContext>& context) {
            // A cancelled swipe puts the screen back, so no button press is reported.
            if (context->isCancelled())
                return;
            auto adopter = LayoutProtocol::adopter(popped);
            // A controller that adopts no layout has no options and ends here, as does one that
            // leaves the flag unset.
            auto options = adopter ? adopter->options() : nullptr;
            if (!options || !options->navigationButtonEventOnSwipeBack->withDefault(false))
                return;
            auto info = adopter->layoutInfo();
            if (emitter)
                emitter->sendOnNavigationButtonPressed(
                    info ? info->componentId : std::string(),
                    options->topBar->backButton->identifier->withDefault("CVX.back"));
        });
}

void StackControllerDelegate::navigationControllerDidShowViewController(
    const std::shared_ptr<UINavigationController>& nc, const UIViewControllerPtr& vc, bool animated) {
    if (lastShown_) {
        const auto& stack = nc->viewControllers();
        // With B on top of A, popping B gives the stack [A] and lastShown_ B, so B is reported.
        // Pushing B over A gives [A, B] and lastShown_ A, which is found, so nothing is reported.
        if (std::find(stack.begin(), stack.end(), lastShown_) == stack.end()) {
            // The screen is told first, while its hosted view still exists.
            LayoutProtocol::screenPopped(lastShown_);
            LayoutProtocol::destroyReactView(lastShown_);
        }
    }
    lastShown_ = vc;
}

std::shared_ptr<UIViewControllerAnimatedTransitioning>
StackControllerDelegate::navigationControllerAnimationControllerForOperation(
    const std::shared_ptr<UINavigationController>& nc, UINavigationControllerOperation operation,
    const UIViewControllerPtr& fromVC, const UIViewControllerPtr& toVC) {
    if (operation != UINavigationControllerOperation::Push &&
        operation != UINavigationControllerOperation::Pop)
        return nullptr;
    auto toOptions = LayoutProtocol::resolveOptionsWithDefault(toVC);
    auto fromOptions = LayoutProtocol::resolveOptionsWithDefault(fromVC);
    bool push = operation == UINavigationControllerOperation::Push;
    // Going from A to B, a push reads B's options and a pop reads A's, so the screen that enters
    // or leaves the stack chooses.
    const auto& options = push ? toOptions : fromOptions;
    if (!options)
        return nullptr;
    const auto& transition = push ? options->animations->push : options->animations->pop;
    // Null tells UIKit to use its standard transition.
    if (!transition->hasCustomAnimation())
        return nullptr;
    auto mounts = CVXMountSource::of(eventEmitter_);
    if (push)
        return ScreenAnimationController::create(transition->content, transition->elementTransitions,
                                                 transition->sharedElementTransitions,
                                                 transition->maxDuration(), std::move(mounts));
    return ScreenReversedAnimationController::create(transition->content, transition->elementTransitions,
                                                     transition->sharedElementTransitions,
                                                     transition->maxDuration(), std::move(mounts));
}
