#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "navigation/animations/CVXMountSource.h"
#include "navigation/animations/DisplayLinkAnimation.h"
#include "navigation/options/ElementTransitionOptions.h"
#include "navigation/options/Parsers.h"
#include "navigation/options/SharedElementTransitionOptions.h"
#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSObject.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIViewControllerTransitioning.h"

class CVXEnterExitAnimation;
class DisplayLinkAnimator;
class SharedElementAnimator;
class UIView;

// Runs a custom push, pop, modal presentation or dismissal: the content, element and
// shared-element transitions of the options on one display-link run. It is the
// transition's animator and, for modals, the transitioning delegate that answers
// itself. A push whose incoming screen has not mounted yet waits for the runtime's next
// mount so that the screen is drawn before it moves, but no longer than kMountWaitLimit
// on the clock: a mount that never comes does not hold the push for ever. One that has
// mounted starts on the next frame. The incoming screen lies on top.
class ScreenAnimationController : public NSObject,
                                  public UIViewControllerTransitioningDelegate,
                                  public UIViewControllerAnimatedTransitioning,
                                  public CVXMountObserver {
public:
    using Animators = std::vector<std::shared_ptr<DisplayLinkAnimatorDelegate>>;

    // Seconds a push waits for the next mount before it runs all the same.
    static constexpr double kMountWaitLimit = 0.2;

    // `duration` is the options' longest, in seconds; `mounts` tells of mounts (an empty
    // source: a push waits for the bound alone).
    static std::shared_ptr<ScreenAnimationController> create(
        std::shared_ptr<const CVXEnterExitAnimation> content,
        OptionsList<ElementTransitionOptions> elementTransitions,
        OptionsList<SharedElementTransitionOptions> sharedElementTransitions, double duration,
        CVXMountSource mounts);

    // ---- UIViewControllerAnimatedTransitioning --------------------------------------
    double transitionDuration(const std::shared_ptr<UIViewControllerContextTransitioning>& context) override;
    void animateTransition(const std::shared_ptr<UIViewControllerContextTransitioning>& context) override;
    // However the transition ended (run to its end, or cut short by another change of the
    // stack or of the window): stops the run it started, so that nothing animates after
    // it, puts the borrowed elements back and both screens' layer transforms to the
    // identity (the incoming screen fully opaque), whatever the animators left.
    void animationEnded(bool transitionCompleted) override;

    // ---- UIViewControllerTransitioningDelegate ----------------------------------------
    std::shared_ptr<UIViewControllerAnimatedTransitioning> animationControllerForPresentedController(
        const UIViewControllerPtr& presented, const UIViewControllerPtr& presenting,
        const UIViewControllerPtr& source) override;
    std::shared_ptr<UIViewControllerAnimatedTransitioning> animationControllerForDismissedController(
        const UIViewControllerPtr& dismissed) override;

    // ---- CVXMountObserver: a mount of any surface starts a waiting push.
    void componentsDidMount() override;

    // Starts the waiting transition, once: any thread may call it (the mount's); the view
    // work runs on the main thread.
    void performAnimationOnce();
    // The incoming screen's enter, the outgoing screen's exit, the element transitions,
    // then the shared elements (their views placed in the container).
    Animators createTransitionsFromVC(const UIViewControllerPtr& fromVC, const UIViewControllerPtr& toVC,
                                      const std::shared_ptr<UIView>& containerView);
    void animateTransitions(const Animators& animators,
                            const std::shared_ptr<UIViewControllerContextTransitioning>& context);

    const std::shared_ptr<const CVXEnterExitAnimation>& content() const { return content_; }
    const OptionsList<ElementTransitionOptions>& elementTransitions() const { return elementTransitions_; }
    const OptionsList<SharedElementTransitionOptions>& sharedElementTransitions() const {
        return sharedElementTransitions_;
    }
    // Whether a transition waits to start.
    bool isWaiting() const { return animate_.load(); }

protected:
    friend struct CreateAccess;
    ScreenAnimationController() = default;

    template <class T>
    static std::shared_ptr<T> make(std::shared_ptr<const CVXEnterExitAnimation> content,
                                   OptionsList<ElementTransitionOptions> elementTransitions,
                                   OptionsList<SharedElementTransitionOptions> sharedElementTransitions,
                                   double duration, CVXMountSource mounts);
    // Puts the screens' views into the container, the incoming one on top.
    virtual void prepareTransitionContext(
        const std::shared_ptr<UIViewControllerContextTransitioning>& context);

private:
    void runWaitingTransition();
    // performAnimationOnce on the main queue after `seconds`, unless run `run` has ended.
    void performAnimationAfter(double seconds, uint64_t run);

    CVXMountSource mounts_;
    std::shared_ptr<UIViewControllerContextTransitioning> transitionContext_;
    std::shared_ptr<SharedElementAnimator> sharedElementAnimator_;
    std::shared_ptr<DisplayLinkAnimator> displayLinkRun_;
    // Set by animateTransition, cleared by the one start: read and cleared on whatever
    // thread delivers the mount.
    std::atomic<bool> animate_{false};
    // Tells a bound that outlived its transition from the current one.
    uint64_t run_ = 0;
    double duration_ = 0;
    std::shared_ptr<const CVXEnterExitAnimation> content_;
    OptionsList<ElementTransitionOptions> elementTransitions_;
    OptionsList<SharedElementTransitionOptions> sharedElementTransitions_;
};

// The same with the outgoing screen on top: pops and single modal dismissals.
class ScreenReversedAnimationController : public ScreenAnimationController {
public:
    static std::shared_ptr<ScreenReversedAnimationController> create(
        std::shared_ptr<const CVXEnterExitAnimation> content,
        OptionsList<ElementTransitionOptions> elementTransitions,
        OptionsList<SharedElementTransitionOptions> sharedElementTransitions, double duration,
        CVXMountSource mounts);

protected:
    friend struct CreateAccess;
    ScreenReversedAnimationController() = default;
    void prepareTransitionContext(
        const std::shared_ptr<UIViewControllerContextTransitioning>& context) override;
};
