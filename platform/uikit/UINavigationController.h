#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UIViewController.h"

class UIGestureRecognizer;
class UIScreenEdgePanGestureRecognizer;
class UINavigationController;
class UINavigationTransition;

enum class UINavigationControllerOperation : int { None = 0, Push = 1, Pop = 2 };

// Hears a navigation controller's transitions and may supply their animation.
class UINavigationControllerDelegate {
public:
    virtual ~UINavigationControllerDelegate() = default;
    virtual void navigationControllerWillShowViewController(const std::shared_ptr<UINavigationController>& nc,
                                                            const UIViewControllerPtr& vc, bool animated) {}
    virtual void navigationControllerDidShowViewController(const std::shared_ptr<UINavigationController>& nc,
                                                           const UIViewControllerPtr& vc, bool animated) {}
    // Nil lets the platform's own transition run.
    virtual std::shared_ptr<UIViewControllerAnimatedTransitioning>
    navigationControllerAnimationControllerForOperation(const std::shared_ptr<UINavigationController>& nc,
                                                        UINavigationControllerOperation operation,
                                                        const UIViewControllerPtr& fromVC,
                                                        const UIViewControllerPtr& toVC) {
        return nullptr;
    }
    virtual std::shared_ptr<UIViewControllerInteractiveTransitioning>
    navigationControllerInteractionControllerForAnimationController(
        const std::shared_ptr<UINavigationController>& nc,
        const std::shared_ptr<UIViewControllerAnimatedTransitioning>& animationController) {
        return nullptr;
    }
};

// A stack of controllers under a navigation bar. Pushes and pops change
// viewControllers at once; the appearance of the controllers, the delegate's did-show
// and didMoveToParentViewController follow when the transition has ended, which takes
// UINavigationTransitionDuration on the clock when animated (or what the delegate's
// animation controller makes of it). An animated transition registers with the current
// CATransaction, so a transaction's completion block runs after it.
//
// A change that arrives while a transition runs first ends that transition at once.
// While the stack is not on screen (its own appearance has not begun), changes take
// effect at once, without appearance calls.
class UINavigationController : public UIViewController, public UINavigationBarDelegate {
public:
    ~UINavigationController() override;
    static std::shared_ptr<UINavigationController> create(
        const UIViewControllerPtr& rootViewController = nullptr);
    // For subclasses' create: the root controller's part of create().
    void initWithRootViewController(const UIViewControllerPtr& rootViewController);

    const std::vector<UIViewControllerPtr>& viewControllers() const { return stack_; }
    UIViewControllerPtr topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
    // The top controller, or the controller it presents.
    UIViewControllerPtr visibleViewController() const;

    virtual void setViewControllers(const std::vector<UIViewControllerPtr>& viewControllers, bool animated);
    void setViewControllers(const std::vector<UIViewControllerPtr>& viewControllers) {
        setViewControllers(viewControllers, false);
    }
    // Pushing a controller that is already in a stack raises NSInvalidArgumentException.
    virtual void pushViewController(const UIViewControllerPtr& vc, bool animated);
    // Answers the popped controller; nil on a stack of one.
    virtual UIViewControllerPtr popViewControllerAnimated(bool animated);
    // Answers the controllers above `vc`, bottom first; empty when `vc` is the top or not
    // in the stack.
    virtual std::vector<UIViewControllerPtr> popToViewController(const UIViewControllerPtr& vc,
                                                                 bool animated);
    virtual std::vector<UIViewControllerPtr> popToRootViewControllerAnimated(bool animated);

    std::shared_ptr<UINavigationControllerDelegate> delegate() const { return delegate_.lock(); }
    // Held weakly.
    void setDelegate(const std::shared_ptr<UINavigationControllerDelegate>& delegate) {
        delegate_ = delegate;
    }

    std::shared_ptr<UINavigationBar> navigationBar();
    bool isNavigationBarHidden() const { return navigationBarHidden_; }
    void setNavigationBarHidden(bool hidden) { setNavigationBarHidden(hidden, false); }
    virtual void setNavigationBarHidden(bool hidden, bool animated);
    bool hidesBarsOnSwipe() const { return hidesBarsOnSwipe_; }
    void setHidesBarsOnSwipe(bool hides) { hidesBarsOnSwipe_ = hides; }
    bool isToolbarHidden() const { return true; }

    // The swipe from the left edge that pops the top controller. Its delegate can be
    // replaced; it is asked shouldReceiveTouch and shouldBegin before a swipe begins.
    std::shared_ptr<UIGestureRecognizer> interactivePopGestureRecognizer();

    // ---- Driving the swipe-back gesture (tests and the example app) --------------------
    // The user starts the swipe: the recogniser must be enabled and its delegate must
    // let it receive the touch and begin, and the stack must hold two controllers or
    // more. Then the top controller is popped interactively through
    // popViewControllerAnimated (whose transition coordinator answers isInteractive) and
    // the answer is YES.
    bool beginInteractivePop();
    // The finger moves: the fraction of the width covered, 0 to 1.
    void updateInteractivePop(double percentComplete);
    // The finger lifts: finishes the pop, or cancels it (the stack is as before). The
    // interaction-change handlers run at once; the rest of the transition runs on the
    // clock, in proportion to what is left.
    void endInteractivePop(bool finish);
    bool isInteractivePopRunning() const;

    // ---- Bar delegate ------------------------------------------------------------------
    // The back button was pressed: answering YES pops the top controller.
    bool navigationBarShouldPopItem(const std::shared_ptr<UINavigationBar>& bar,
                                    const std::shared_ptr<UINavigationItem>& item) override;

    // ---- Overrides -----------------------------------------------------------------
    void loadView() override;
    bool shouldAutomaticallyForwardAppearanceMethods() const override { return false; }
    std::vector<UIViewControllerPtr> childViewControllersForAppearanceForwarding() const override;
    const std::vector<UIViewControllerPtr>& childViewControllers() const override { return stack_; }
    UIViewControllerPtr childViewControllerForStatusBarStyle() const override { return topViewController(); }
    UIViewControllerPtr childViewControllerForStatusBarHidden() const override { return topViewController(); }
    UIViewControllerPtr childViewControllerForHomeIndicatorAutoHidden() const override {
        return topViewController();
    }
    UIInterfaceOrientationMask supportedInterfaceOrientations() const override;

    // Platform side: a transition that ended.
    void transitionDidEnd(const std::shared_ptr<UINavigationTransition>& transition);
    std::shared_ptr<UINavigationTransition> runningTransition() const { return transition_; }
    // Ends the running transition at once (as if its animation had finished).
    void finishRunningTransition();

protected:
    friend struct CreateAccess;
    UINavigationController();
    void layoutContainer() override;
    void appearanceTransitionWillForward(bool begin) override;
    void appearanceTransitionDidForward(bool begin) override;

private:
    friend class UINavigationTransition;

    // The stack becomes its first `keep` controllers with `above` on top of them.
    void changeStack(size_t keep, std::vector<UIViewControllerPtr> above, bool animated,
                     UINavigationControllerOperation op);
    void syncBarItems(bool animated);
    void placeChildView(const UIViewControllerPtr& vc);
    void applyChildInsets(const UIViewControllerPtr& vc);
    CGFloat barBottom() const;
    bool startInteractivePop();
    void notifyEnclosingTabBarController();

    std::vector<UIViewControllerPtr> stack_;
    std::weak_ptr<UINavigationControllerDelegate> delegate_;
    std::shared_ptr<UINavigationBar> navigationBar_;
    std::shared_ptr<UIView> transitionView_;
    bool navigationBarHidden_ = false;
    bool hidesBarsOnSwipe_ = false;
    std::shared_ptr<UIScreenEdgePanGestureRecognizer> popGesture_;
    std::shared_ptr<class UINavigationPopGestureDelegate> popGestureDefaultDelegate_;
    std::shared_ptr<UINavigationTransition> transition_;
    bool interactivePopRequested_ = false;
    // The top controller the delegate last heard about (will show / did show).
    std::weak_ptr<UIViewController> announcedWillShow_;
    std::weak_ptr<UIViewController> announcedDidShow_;
};
