/*
 * Drives one view controller transition from start() to didComplete(). Depending on what was
 * supplied, an interaction controller, an animator or a plain timer does the work, and the
 * context's completion handler brings the result back. An animated run also holds a pending
 * animation on the CATransaction until the end. The Runner must be owned by a shared_ptr before
 * start() is called, because its callbacks refer to it weakly.
 */
#include "platform/foundation/Dispatch.h"
#include "platform/quartz/CATransaction.h"
#include "platform/uikit/UIKitTransitionInternal.h"

namespace uikit_transition {

PendingTransactionAnimation::PendingTransactionAnimation()
    : end_(CATransaction::registerPendingAnimation()) {}

PendingTransactionAnimation::~PendingTransactionAnimation() {
    end();
}

// Emptying the member before the call makes a second end() harmless, whether it comes from the
// destructor or from within the callback.
void PendingTransactionAnimation::end() {
    if (auto end = std::move(end_)) {
        end_ = nullptr;
        end();
    }
}

Runner::Runner(std::shared_ptr<UIViewControllerContextTransitioning> context,
               std::shared_ptr<UIViewControllerAnimatedTransitioning> animator,
               std::shared_ptr<UIViewControllerInteractiveTransitioning> interactionController,
               double defaultDuration)
    : context_(std::move(context)),
      animator_(std::move(animator)),
      interactionController_(std::move(interactionController)),
      duration_(defaultDuration) {
    // The animator's duration replaces the default before the coordinator is given it.
    if (animator_)
        duration_ = animator_->transitionDuration(context_);
    coordinator_ = std::make_shared<UIViewControllerTransitionCoordinator>(context_, duration_);
    coordinator_->setInteractive(context_->isInteractive());
}

void Runner::start() {
    // Registered before any work starts, so a transition that completes inside start() finds it in
    // didComplete() and ends it.
    if (context_->isAnimated())
        pending_ = std::make_unique<PendingTransactionAnimation>();
    std::weak_ptr<Runner> weak = shared_from_this();
    // The runner owns the context, so a strong capture here would make a cycle.
    context_->setCompletionHandler([weak](bool completed) {
        if (auto runner = weak.lock())
            runner->didComplete(completed);
    });
    if (context_->isInteractive()) {
        // Set before the interaction starts, since updateInteraction() and endInteraction() ignore
        // calls while it is false.
        interactionRunning_ = true;
        context_->setInteractionEndHandler([weak](bool cancelled) {
            auto runner = weak.lock();
            if (!runner)
                return;
            runner->interactionRunning_ = false;
            runner->coordinator_->interactionDidEnd();
            // A controller or animator completes the transition itself; only without both does the
            // timer below play out the rest.
            if (runner->interactionController_ || runner->animator_)
                return;
            double percent = runner->context_->percentComplete();
            // With a duration of 0.4 seconds and 25 percent done, cancelling takes 0.1 seconds to
            // go back and finishing takes 0.3.
            double rest = cancelled ? percent : 1 - percent;
            runner->completeAfter(runner->duration_ * rest, !cancelled);
        });
        if (interactionController_) {
            interactionController_->startInteractiveTransition(context_);
        } else if (animator_) {
            animator_->animateTransition(context_);
        }
        return;
    }
    if (animator_) {
        animator_->animateTransition(context_);
        return;
    }
    if (context_->isAnimated()) {
        completeAfter(duration_, true);
    } else {
        context_->completeTransition(true);
    }
}

void Runner::completeAfter(double seconds, bool completed) {
    if (seconds <= 0) {
        context_->completeTransition(completed);
        return;
    }
    // The timer holds the context rather than the runner, so the context can still be completed if
    // the runner is gone.
    auto context = context_;
    dispatch_after(dispatch_time_after(seconds), dispatch_get_main_queue(),
                   [context, completed] { context->completeTransition(completed); });
}

void Runner::updateInteraction(double percentComplete) {
    if (!interactionRunning_)
        return;
    context_->updateInteractiveTransition(percentComplete);
}

void Runner::endInteraction(bool finish) {
    if (!interactionRunning_)
        return;
    if (finish) {
        context_->finishInteractiveTransition();
    } else {
        context_->cancelInteractiveTransition();
    }
}

void Runner::finishNow() {
    if (context_->isCompleted())
        return;
    if (interactionRunning_)
        context_->finishInteractiveTransition();
    // A transition already cancelled is completed as cancelled, not forced to succeed.
    context_->completeTransition(!context_->transitionWasCancelled());
}

void Runner::didComplete(bool completed) {
    // The completion may release the last outside reference to this runner, and the steps after it
    // still use members.
    auto keepAlive = shared_from_this();
    interactionRunning_ = false;
    if (auto completion = std::move(completion_)) {
        completion_ = nullptr;
        completion(completed);
    }
    if (animator_)
        animator_->animationEnded(completed);
    coordinator_->transitionDidEnd();
    // Released last, so the transaction stays pending until the completion, animator and
    // coordinator have been told.
    if (pending_)
        pending_->end();
}

}  // namespace uikit_transition
