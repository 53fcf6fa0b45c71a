#pragma once

// The runner of the platform's controller transitions (push, pop, presentation,
// dismissal), shared by the navigation controller and the presentation code; not for
// use outside platform/uikit.

#include <functional>
#include <memory>

#include "platform/uikit/UIViewControllerTransitioning.h"

namespace uikit_transition {

// Keeps the current CATransaction from completing until end() (or destruction).
class PendingTransactionAnimation {
public:
    // Registers with the transaction in force, when there is one.
    PendingTransactionAnimation();
    ~PendingTransactionAnimation();
    PendingTransactionAnimation(const PendingTransactionAnimation&) = delete;
    PendingTransactionAnimation& operator=(const PendingTransactionAnimation&) = delete;
    void end();

private:
    std::function<void()> end_;
};

// Runs one transition: through an animation controller when one was supplied, else
// with the platform's own timing on the clock (duration, or at once when not
// animated). An interactive transition waits for its driver: updateInteraction, then
// endInteraction, after which the rest of it runs on the clock.
class Runner : public std::enable_shared_from_this<Runner> {
public:
    Runner(std::shared_ptr<UIViewControllerContextTransitioning> context,
           std::shared_ptr<UIViewControllerAnimatedTransitioning> animator,
           std::shared_ptr<UIViewControllerInteractiveTransitioning> interactionController,
           double defaultDuration);

    const std::shared_ptr<UIViewControllerContextTransitioning>& context() const { return context_; }
    const std::shared_ptr<UIViewControllerTransitionCoordinator>& coordinator() const { return coordinator_; }
    bool hasCustomAnimator() const { return animator_ != nullptr; }
    bool isFinished() const { return context_->isCompleted(); }

    // What the owner does when the transition has ended (didComplete NO: cancelled). Runs
    // before the animator hears animationEnded and the coordinator's completions.
    void setCompletion(std::function<void(bool didComplete)> completion) {
        completion_ = std::move(completion);
    }

    void start();
    void updateInteraction(double percentComplete);
    void endInteraction(bool finish);
    bool isInteractionRunning() const { return interactionRunning_; }
    // Ends the transition at once, as if its animation had run to its end.
    void finishNow();

private:
    void completeAfter(double seconds, bool didComplete);
    void didComplete(bool completed);

    std::shared_ptr<UIViewControllerContextTransitioning> context_;
    std::shared_ptr<UIViewControllerAnimatedTransitioning> animator_;
    std::shared_ptr<UIViewControllerInteractiveTransitioning> interactionController_;
    std::shared_ptr<UIViewControllerTransitionCoordinator> coordinator_;
    std::unique_ptr<PendingTransactionAnimation> pending_;
    std::function<void(bool)> completion_;
    double duration_;
    bool interactionRunning_ = false;
};

}  // namespace uikit_transition
