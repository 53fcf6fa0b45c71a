/*
 * Runs a screen transition: it fills the container, waits where needed for the incoming content to
 * mount, then builds the animators and plays them on the display link or fades the old screen out.
 * animateTransition() stores the context and arms animate_; a mount, a timer or a direct call then
 * reaches performAnimationOnce(), which lets the first of them through. run_ tells a timer whether
 * its transition is still the current one. animationEnded() disarms all this and drops the stored
 * state, which lets one controller serve a later transition.
 */
#include "navigation/animations/ScreenAnimationController.h"

#include <algorithm>
#include <cmath>

#include "navigation/animations/CVXScreenTransitionsCreator.h"
#include "navigation/animations/DisplayLinkAnimator.h"
#include "navigation/animations/ElementAnimator.h"
#include "navigation/animations/SharedElementAnimator.h"
#include "navigation/animations/SharedElementTransition.h"
#include "navigation/core/CVXReactView.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/options/CVXEnterExitAnimation.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSThread.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"

namespace {

// A gap anywhere on the way to the hosted view counts as not mounted, so the caller falls back to
// its bounded wait.
bool incomingContentHasMounted(const std::shared_ptr<UIViewControllerContextTransitioning>& context) {
    auto to = context->viewControllerForKey(UITransitionContextToViewControllerKey);
    auto adopter = LayoutProtocol::adopter(LayoutProtocol::presentedComponentViewController(to));
    auto content = adopter ? adopter->reactView() : nullptr;
    return content && content->isMounted();
}

}  // namespace

template <class T>
std::shared_ptr<T> ScreenAnimationController::make(
    std::shared_ptr<const CVXEnterExitAnimation> content,
    OptionsList<ElementTransitionOptions> elementTransitions,
    OptionsList<SharedElementTransitionOptions> sharedElementTransitions, double duration,
    CVXMountSource mounts) {
    auto controller = createShared<T>();
    controller->content_ = std::move(content);
    controller->elementTransitions_ = std::move(elementTransitions);
    controller->sharedElementTransitions_ = std::move(sharedElementTransitions);
    controller->duration_ = duration;
    controller->mounts_ = std::move(mounts);
    return controller;
}

std::shared_ptr<ScreenAnimationController> ScreenAnimationController::create(
    std::shared_ptr<const CVXEnterExitAnimation> content,
    OptionsList<ElementTransitionOptions> elementTransitions,
    OptionsList<SharedElementTransitionOptions> sharedElementTransitions, double duration,
    CVXMountSource mounts) {
    return make<ScreenAnimationController>(std::move(content), std::move(elementTransitions),
                                           std::move(sharedElementTransitions), duration, std::move(mounts));
}

std::shared_ptr<ScreenReversedAnimationController> ScreenReversedAnimationController::create(
    std::shared_ptr<const CVXEnterExitAnimation> content,
    OptionsList<ElementTransitionOptions> elementTransitions,
    OptionsList<SharedElementTransitionOptions> sharedElementTransitions, double duration,
    CVXMountSource mounts) {
    return make<ScreenReversedAnimationController>(std::move(content), std::move(elementTransitions),
                                                   std::move(sharedElementTransitions), duration,
                                                   std::move(mounts));
}

// Times the fade in animateTransitions(). A display link run takes its length from its longest
// animator instead, so the two can differ.
double ScreenAnimationController::transitionDuration(
    const std::shared_ptr<UIViewControllerContextTransitioning>&) {
    return duration_;
}

void ScreenAnimationController::animateTransition(
    const std::shared_ptr<UIViewControllerContextTransitioning>& context) {
    NSAssertMainThread();
    auto self = this->self<ScreenAnimationController>();
    mounts_.addObserver(self);
    transitionContext_ = context;
    uint64_t run = ++run_;
    // Armed only after the context is stored, because a start without one does nothing. A mount
    // reported on another thread from here on merely queues its start on the main queue, so the
    // preparation below finishes first.
    animate_.store(true);
    prepareTransitionContext(context);

    auto from = context->viewControllerForKey(UITransitionContextFromViewControllerKey);
    auto stack = from ? from->navigationController() : nullptr;
    // Pushing B from A leaves A in the stack [A, B], so A is found; popping B leaves [A], and B is
    // not.
    bool staysInStack =
        stack && std::ranges::find(stack->viewControllers(), from) != stack->viewControllers().end();
    if (!staysInStack) {
        // A pop (the outgoing screen has left its stack) or a modal transition.
        performAnimationOnce();
        return;
    }
    // A push whose incoming screen has mounted already (it waited for its render before
    // it was pushed) starts on the next turn: the mount it would wait for has come and
    // gone, and the runtime puts that content into its hosting view right after the push.
    if (incomingContentHasMounted(context))
        return performAnimationAfter(0, run);
    // Else the next mount starts it, or the bound does.
    performAnimationAfter(kMountWaitLimit, run);
}

void ScreenAnimationController::performAnimationAfter(double seconds, uint64_t run) {
    // Held weakly so that a pending timer does not keep the controller alive. The number covers a
    // controller that lives on: a timer made for run 4 finds run_ at 5 after animationEnded() and
    // does nothing.
    std::weak_ptr<ScreenAnimationController> weak = self<ScreenAnimationController>();
    auto start = [weak, run] {
        auto controller = weak.lock();
        if (controller && controller->run_ == run)
            controller->performAnimationOnce();
    };
    // Even without a delay the start is queued, so it cannot run inside animateTransition().
    if (seconds <= 0)
        return dispatch_async(dispatch_get_main_queue(), start);
    // dispatch_time() counts nanoseconds: 0.5 seconds becomes 500000000.
    auto delay = static_cast<int64_t>(std::llround(seconds * NSEC_PER_SEC));
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, delay), dispatch_get_main_queue(), start);
}

void ScreenAnimationController::componentsDidMount() {
    performAnimationOnce();
}

void ScreenAnimationController::performAnimationOnce() {
    // Reading and clearing are one atomic step. If a mount and a timer arrive together, one gets
    // true and the other returns; a separate read and write could start the transition twice.
    if (!animate_.exchange(false))
        return;
    if (NSThread::isMainThread())
        return runWaitingTransition();
    // Held strongly, unlike in the timer: the flag is already spent, so no other caller would
    // start this transition.
    auto self = this->self<ScreenAnimationController>();
    dispatch_async(dispatch_get_main_queue(), [self] { self->runWaitingTransition(); });
}

void ScreenAnimationController::runWaitingTransition() {
    // Null once animationEnded() has run, which stops a queued start that arrives late.
    auto context = transitionContext_;
    if (!context)
        return;
    auto from = context->viewControllerForKey(UITransitionContextFromViewControllerKey);
    auto to = context->viewControllerForKey(UITransitionContextToViewControllerKey);
    // The animators are built only now, after any wait, so that elements are searched for in
    // content that has had its chance to mount.
    animateTransitions(createTransitionsFromVC(from, to, context->containerView()), context);
}

void ScreenAnimationController::prepareTransitionContext(
    const std::shared_ptr<UIViewControllerContextTransitioning>& context) {
    auto to = context->viewControllerForKey(UITransitionContextToViewControllerKey);
    auto container = context->containerView();
    if (context->viewForKey(UITransitionContextToViewKey) && to && container) {
        // Hides the incoming screen while the start is pending; the run's first frame shows it
        // again.
        to->view()->setAlpha(0);
        // The outgoing view goes in first, which leaves the incoming one on top.
        if (auto fromView = context->viewForKey(UITransitionContextFromViewKey))
            container->addSubview(fromView);
        container->addSubview(to->view());
    }
    LayoutProtocol::prepareForTransition(to);
}

// Stacks the views the other way round, with the outgoing one on top so that it can move away and
// uncover the screen below. The incoming view is hidden only while the views are inserted and is
// visible again before any frame.
void ScreenReversedAnimationController::prepareTransitionContext(
    const std::shared_ptr<UIViewControllerContextTransitioning>& context) {
    auto container = context->containerView();
    auto toView = context->viewForKey(UITransitionContextToViewKey);
    auto fromView = context->viewForKey(UITransitionContextFromViewKey);
    if (toView)
        toView->setAlpha(0);
    if (container) {
        if (toView)
            container->addSubview(toView);
        if (fromView)
            container->addSubview(fromView);
    }
    if (toView)
        toView->setAlpha(1);
}

ScreenAnimationController::Animators ScreenAnimationController::createTransitionsFromVC(
    const UIViewControllerPtr& fromVC, const UIViewControllerPtr& toVC,
    const std::shared_ptr<UIView>& containerView) {
    Animators animators;
    for (auto& animator : CVXScreenTransitionsCreator::createTransitionsFromVC(
             fromVC, toVC, containerView, *content_, elementTransitions_))
        animators.push_back(std::move(animator));
    // Kept in a member because animationEnded() has to reach it. Its animators follow the screen's
    // in the list, and each frame updates them in that order.
    sharedElementAnimator_ =
        std::make_shared<SharedElementAnimator>(sharedElementTransitions_, fromVC, toVC, containerView);
    for (auto& animator : sharedElementAnimator_->create()) animators.push_back(std::move(animator));
    return animators;
}

void ScreenAnimationController::animateTransitions(
    const Animators& animators, const std::shared_ptr<UIViewControllerContextTransitioning>& context) {
    double duration = transitionDuration(context);
    auto from = context->viewControllerForKey(UITransitionContextFromViewControllerKey);
    auto to = context->viewControllerForKey(UITransitionContextToViewControllerKey);
    if (context->viewForKey(UITransitionContextToViewKey)) {
        auto run = DisplayLinkAnimator::create(animators, duration);
        displayLinkRun_ = run;
        std::weak_ptr<UIViewController> weakTo = to;
        // Runs before the first update, so an animator that drives this alpha still has the last
        // word on that frame.
        run->setOnStart([weakTo] {
            if (auto to = weakTo.lock())
                to->view()->setAlpha(1);
        });
        // UIKit answers completeTransition() with animationEnded(), which stops this run once
        // more. By then the run has released its link and given up its completion, so nothing
        // happens twice.
        run->setCompletion([context] { context->completeTransition(!context->transitionWasCancelled()); });
        run->start();
        return;
    }
    // A dismissal that leaves the presenting screen where it is: the dismissed screen
    // fades out (the animators were built, and stay unplayed).
    auto fromView = from ? from->view() : nullptr;
    UIView::animateWithDuration(
        duration,
        [fromView] {
            if (fromView)
                fromView->setAlpha(0);
        },
        [context, fromView](bool) {
            context->completeTransition(!context->transitionWasCancelled());
            // Restored only after the transition is completed: earlier, the dismissed screen would
            // flash back, and without it the view would stay invisible if shown again.
            if (fromView)
                fromView->setAlpha(1);
        });
}

// The argument is ignored: a finished and a cancelled transition get the same cleanup.
void ScreenAnimationController::animationEnded(bool) {
    // A transition cut short must not leave its waiting start or its frames behind: they
    // would drive the elements after they went home.
    animate_.store(false);
    // Clearing the flag is not enough, as the next transition sets it again while an old timer may
    // still be pending; the new number turns that timer away.
    ++run_;
    if (auto run = std::exchange(displayLinkRun_, nullptr))
        run->stop();
    if (sharedElementAnimator_)
        sharedElementAnimator_->animationEnded();
    // Comes after the run has stopped, so no later frame overwrites these values. Setting the
    // alpha also shows an incoming view whose first frame never came.
    if (auto context = transitionContext_) {
        if (auto toView = context->viewForKey(UITransitionContextToViewKey)) {
            toView->layer()->setTransform(CATransform3DIdentity);
            toView->setAlpha(1);
        }
        if (auto fromView = context->viewForKey(UITransitionContextFromViewKey))
            fromView->layer()->setTransform(CATransform3DIdentity);
    }
    transitionContext_ = nullptr;
    sharedElementAnimator_ = nullptr;
}

// One object animates both presentation and dismissal, so state left over from the first would
// leak into the second.
std::shared_ptr<UIViewControllerAnimatedTransitioning>
ScreenAnimationController::animationControllerForPresentedController(const UIViewControllerPtr&,
                                                                     const UIViewControllerPtr&,
                                                                     const UIViewControllerPtr&) {
    return self<ScreenAnimationController>();
}

std::shared_ptr<UIViewControllerAnimatedTransitioning>
ScreenAnimationController::animationControllerForDismissedController(const UIViewControllerPtr&) {
    return self<ScreenAnimationController>();
}
