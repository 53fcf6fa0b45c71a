#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/quartz/CGGeometry.h"

class UIView;
class UIViewController;
class UIPresentationController;
class UIViewControllerTransitionCoordinatorContext;

// Modal presentation styles, with the phone's values.
enum class UIModalPresentationStyle : int {
    FullScreen = 0,
    PageSheet = 1,
    FormSheet = 2,
    CurrentContext = 3,
    Custom = 4,
    OverFullScreen = 5,
    OverCurrentContext = 6,
    Popover = 7,
    None = -1,
    Automatic = -2,
};

enum class UIModalTransitionStyle : int {
    CoverVertical = 0,
    FlipHorizontal = 1,
    CrossDissolve = 2,
    PartialCurl = 3
};

using UITransitionContextViewControllerKey = std::string;
using UITransitionContextViewKey = std::string;
inline const UITransitionContextViewControllerKey UITransitionContextFromViewControllerKey = "from";
inline const UITransitionContextViewControllerKey UITransitionContextToViewControllerKey = "to";
inline const UITransitionContextViewKey UITransitionContextFromViewKey = "fromView";
inline const UITransitionContextViewKey UITransitionContextToViewKey = "toView";

// The durations of the platform's own transitions, in seconds on the platform clock.
inline constexpr double UINavigationControllerHideShowBarDuration = 0.2;
inline constexpr double UINavigationTransitionDuration = 0.35;
inline constexpr double UIModalTransitionDuration = 0.5;

// What a running transition looks like to the code that animates it. The platform makes
// one for every push, pop, presentation and dismissal; an animation controller moves
// the views and ends the transition with completeTransition().
class UIViewControllerContextTransitioning : public NSObject {
public:
    struct Parts {
        std::shared_ptr<UIView> containerView;
        std::shared_ptr<UIViewController> fromViewController;
        std::shared_ptr<UIViewController> toViewController;
        // Nil when that controller's view is not moved by the transition (the presenter's
        // view under a sheet, for instance).
        std::shared_ptr<UIView> fromView;
        std::shared_ptr<UIView> toView;
        bool animated = true;
        bool interactive = false;
        UIModalPresentationStyle presentationStyle = UIModalPresentationStyle::None;
        CGRect initialFrameOfFrom = CGRectZero;
        CGRect finalFrameOfTo = CGRectZero;
    };
    explicit UIViewControllerContextTransitioning(Parts parts);

    std::shared_ptr<UIView> containerView() const { return parts_.containerView; }
    bool isAnimated() const { return parts_.animated; }
    bool isInteractive() const { return parts_.interactive; }
    bool transitionWasCancelled() const { return cancelled_; }
    UIModalPresentationStyle presentationStyle() const { return parts_.presentationStyle; }
    double percentComplete() const { return percentComplete_; }

    std::shared_ptr<UIViewController> viewControllerForKey(
        const UITransitionContextViewControllerKey& key) const;
    std::shared_ptr<UIView> viewForKey(const UITransitionContextViewKey& key) const;
    CGRect initialFrameForViewController(const std::shared_ptr<UIViewController>& vc) const;
    CGRect finalFrameForViewController(const std::shared_ptr<UIViewController>& vc) const;

    // Interactive transitions: the driver reports progress and how the interaction ends.
    void updateInteractiveTransition(double percentComplete);
    void finishInteractiveTransition();
    void cancelInteractiveTransition();

    // Ends the transition; only the first call counts. `didComplete` NO ends a cancelled
    // transition (the controllers return to where they were).
    void completeTransition(bool didComplete);
    bool isCompleted() const { return completed_; }

    // Platform side: what completeTransition runs, and the interaction-end hook.
    void setCompletionHandler(std::function<void(bool didComplete)> handler) {
        onComplete_ = std::move(handler);
    }
    void setInteractionEndHandler(std::function<void(bool cancelled)> handler) {
        onInteractionEnd_ = std::move(handler);
    }
    void markCancelled(bool cancelled) { cancelled_ = cancelled; }

private:
    Parts parts_;
    bool cancelled_ = false;
    bool completed_ = false;
    double percentComplete_ = 0;
    std::function<void(bool)> onComplete_;
    std::function<void(bool)> onInteractionEnd_;
};

// Animates one transition (a controller's custom push, pop, presentation or dismissal).
class UIViewControllerAnimatedTransitioning {
public:
    virtual ~UIViewControllerAnimatedTransitioning() = default;
    virtual double transitionDuration(
        const std::shared_ptr<UIViewControllerContextTransitioning>& context) = 0;
    virtual void animateTransition(const std::shared_ptr<UIViewControllerContextTransitioning>& context) = 0;
    virtual void animationEnded(bool transitionCompleted) {}
};

// Drives an interactive transition instead of the clock.
class UIViewControllerInteractiveTransitioning {
public:
    virtual ~UIViewControllerInteractiveTransitioning() = default;
    virtual void startInteractiveTransition(
        const std::shared_ptr<UIViewControllerContextTransitioning>& context) = 0;
};

// Hands out the animation controllers of a presented controller.
class UIViewControllerTransitioningDelegate {
public:
    virtual ~UIViewControllerTransitioningDelegate() = default;
    virtual std::shared_ptr<UIViewControllerAnimatedTransitioning> animationControllerForPresentedController(
        const std::shared_ptr<UIViewController>& presented,
        const std::shared_ptr<UIViewController>& presenting,
        const std::shared_ptr<UIViewController>& source) {
        return nullptr;
    }
    virtual std::shared_ptr<UIViewControllerAnimatedTransitioning> animationControllerForDismissedController(
        const std::shared_ptr<UIViewController>& dismissed) {
        return nullptr;
    }
};

// The read-only state of a running transition handed to coordinator blocks.
class UIViewControllerTransitionCoordinatorContext : public NSObject {
public:
    explicit UIViewControllerTransitionCoordinatorContext(
        std::shared_ptr<UIViewControllerContextTransitioning> context, double duration)
        : context_(std::move(context)), duration_(duration) {}

    bool isAnimated() const { return context_->isAnimated(); }
    bool isInteractive() const { return interactive_; }
    bool initiallyInteractive() const { return context_->isInteractive(); }
    bool isCancelled() const { return context_->transitionWasCancelled(); }
    bool isInterruptible() const { return false; }
    double transitionDuration() const { return duration_; }
    double percentComplete() const { return context_->percentComplete(); }
    double completionVelocity() const { return 1; }
    UIModalPresentationStyle presentationStyle() const { return context_->presentationStyle(); }
    std::shared_ptr<UIViewController> viewControllerForKey(
        const UITransitionContextViewControllerKey& key) const {
        return context_->viewControllerForKey(key);
    }
    std::shared_ptr<UIView> viewForKey(const UITransitionContextViewKey& key) const {
        return context_->viewForKey(key);
    }
    std::shared_ptr<UIView> containerView() const { return context_->containerView(); }

    const std::shared_ptr<UIViewControllerContextTransitioning>& transitionContext() const {
        return context_;
    }

protected:
    std::shared_ptr<UIViewControllerContextTransitioning> context_;
    double duration_;
    bool interactive_ = false;
};

using UIViewControllerTransitionCoordinatorBlock =
    std::function<void(const std::shared_ptr<UIViewControllerTransitionCoordinatorContext>& context)>;

// Lets code run alongside a transition and hear when it ends or when a user's
// interaction with it ends. Every controller taking part answers it as its
// transitionCoordinator() while the transition runs.
class UIViewControllerTransitionCoordinator : public UIViewControllerTransitionCoordinatorContext {
public:
    using UIViewControllerTransitionCoordinatorContext::UIViewControllerTransitionCoordinatorContext;

    // The animation block runs at once (its view changes are the transition's); the
    // completion runs when the transition has ended. Answers YES.
    bool animateAlongsideTransition(UIViewControllerTransitionCoordinatorBlock animation,
                                    UIViewControllerTransitionCoordinatorBlock completion);
    // Runs when the user lets go of an interactive transition (isCancelled tells how it
    // ends). A transition that is not interactive never calls it.
    void notifyWhenInteractionChangesUsingBlock(UIViewControllerTransitionCoordinatorBlock handler);
    void notifyWhenInteractionEndsUsingBlock(UIViewControllerTransitionCoordinatorBlock handler) {
        notifyWhenInteractionChangesUsingBlock(std::move(handler));
    }

    // Platform side.
    void setInteractive(bool interactive) { interactive_ = interactive; }
    void interactionDidEnd();
    void transitionDidEnd();

private:
    std::vector<UIViewControllerTransitionCoordinatorBlock> completions_;
    std::vector<UIViewControllerTransitionCoordinatorBlock> interactionHandlers_;
};
