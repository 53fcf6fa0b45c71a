/*
 * Keeps a stack of view controllers, shows the top one under a navigation bar and animates from
 * one top to the next. Pushes, pops and whole-list replacements all end in changeStack, which
 * updates the stack, the parent links and the bar first, then either swaps the views at once or
 * hands both tops to a transition runner. The runner's completion settles the change or, after a
 * cancelled swipe, puts the old stack back. The swipe takes the same road: startInteractivePop
 * raises a flag and makes an ordinary animated pop. While transition_ is set, layout leaves the
 * top view alone, and a further change first finishes the running one.
 */
#include "platform/uikit/UINavigationController.h"

#include <algorithm>
#include <unordered_set>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSThread.h"
#include "platform/uikit/UIKitTransitionInternal.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UIScreenEdgePanGestureRecognizer.h"
#include "platform/uikit/UITabBarController.h"
#include "platform/uikit/UITouch.h"

namespace {

// Compares by pointer identity and scans the whole list, so its cost grows with the length of the
// stack.
bool contains(const std::vector<UIViewControllerPtr>& list, const UIViewControllerPtr& vc) {
    return std::find(list.begin(), list.end(), vc) != list.end();
}

}  // namespace

// The platform's own guard of the swipe-back gesture: it begins only on a stack of two
// or more while no transition runs.
class UINavigationPopGestureDelegate : public UIGestureRecognizerDelegate {
public:
    explicit UINavigationPopGestureDelegate(std::weak_ptr<UINavigationController> nc) : nc_(std::move(nc)) {}

    // Answers no once the controller is gone.
    bool gestureRecognizerShouldBegin(UIGestureRecognizer&) override {
        auto nc = nc_.lock();
        return nc && nc->viewControllers().size() > 1 && !nc->runningTransition();
    }

private:
    // Weak, so that a delegate the controller installs on its own gesture does not keep that
    // controller alive.
    std::weak_ptr<UINavigationController> nc_;
};

// One push, pop or replacement of the stack while it is on screen.
class UINavigationTransition {
public:
    // The transition owns its runner, and the runner holds the completion block; that block must
    // therefore refer back to the transition weakly.
    std::shared_ptr<uikit_transition::Runner> runner;
    UINavigationControllerOperation operation = UINavigationControllerOperation::None;
    UIViewControllerPtr fromVC;
    UIViewControllerPtr toVC;
    // What a cancelled transition puts back: the controllers that were above the part of
    // the stack that the change kept.
    size_t kept = 0;
    // Bottom to top. Popping C from A B C gives kept = 2 and oldAbove = {C}, so a cancel appends C
    // again.
    std::vector<UIViewControllerPtr> oldAbove;
    // The part of oldAbove that is absent from the new stack. A controller that only changed its
    // place is in neither this list nor the next.
    std::vector<UIViewControllerPtr> removed;
    std::vector<UIViewControllerPtr> added;
    bool animated = false;
};

UINavigationController::UINavigationController() = default;

UINavigationController::~UINavigationController() = default;

// The root is set after construction because changeStack asks for an owning pointer to this
// object, which does not exist while the constructor runs.
std::shared_ptr<UINavigationController> UINavigationController::create(
    const UIViewControllerPtr& rootViewController) {
    auto nc = createShared<UINavigationController>();
    nc->initWithRootViewController(rootViewController);
    return nc;
}

// A null root is accepted and leaves the stack empty.
void UINavigationController::initWithRootViewController(const UIViewControllerPtr& rootViewController) {
    if (rootViewController)
        setViewControllers({rootViewController}, false);
}

// A controller presented by the navigation controller itself wins over one presented by the top.
// The result is null when the stack is empty and nothing is presented.
UIViewControllerPtr UINavigationController::visibleViewController() const {
    if (auto presented = presentedViewController())
        return presented;
    auto top = topViewController();
    if (top && top->presentedViewController())
        return top->presentedViewController();
    return top;
}

// Created on first use, which may come before the view is loaded.
std::shared_ptr<UINavigationBar> UINavigationController::navigationBar() {
    if (!navigationBar_) {
        navigationBar_ = UINavigationBar::create(
            CGRectMake(0, 0, defaultViewFrame().size.width, UINavigationBarContentHeight));
        navigationBar_->setDelegate(
            std::static_pointer_cast<UINavigationBarDelegate>(self<UINavigationController>()));
        // Stack changes made before the bar existed were skipped by syncBarItems, so the present
        // stack is loaded now. navigationBar_ must already be assigned, or this call would return
        // early as well.
        syncBarItems(false);
    }
    return navigationBar_;
}

std::shared_ptr<UIGestureRecognizer> UINavigationController::interactivePopGestureRecognizer() {
    if (!popGesture_) {
        // The controller holds the recognizer and the recognizer holds the handler, so a strong
        // capture here would form a cycle.
        std::weak_ptr<UINavigationController> weak = self<UINavigationController>();
        popGesture_ =
            std::make_shared<UIScreenEdgePanGestureRecognizer>([weak](UIGestureRecognizer& recognizer) {
                auto nc = weak.lock();
                if (!nc)
                    return;
                auto& pan = static_cast<UIPanGestureRecognizer&>(recognizer);
                auto view = nc->viewIfLoaded();
                // Falls back to 1 when there is no view or it has no width, which keeps the
                // division below defined.
                CGFloat width = view && view->bounds().size.width > 0 ? view->bounds().size.width : 1;
                // Share of the width covered by the finger: 100 points on a view 400 wide give
                // 0.25. A drag to the left of the start is held at 0.
                CGFloat progress = std::clamp<CGFloat>(pan.translationInView(view).x / width, 0, 1);
                switch (recognizer.state()) {
                    case UIGestureRecognizerState::Began:
                        nc->startInteractivePop();
                        break;
                    case UIGestureRecognizerState::Changed:
                        nc->updateInteractivePop(progress);
                        break;
                    case UIGestureRecognizerState::Ended: {
                        CGFloat velocity = pan.velocityInView(view).x;
                        // Passes on the last finger position first, so that the runner ends from
                        // where the swipe really stopped.
                        nc->updateInteractivePop(progress);
                        // A fast swipe completes wherever it ends; a slow one must be past half
                        // way and not moving back. Progress 0.3 at velocity 400 completes, 0.6 at
                        // 0 completes, 0.6 at -50 is given up.
                        nc->endInteractivePop(velocity > 300 || (progress > 0.5 && velocity >= 0));
                        break;
                    }
                    case UIGestureRecognizerState::Cancelled:
                    case UIGestureRecognizerState::Failed:
                        nc->endInteractivePop(false);
                        break;
                    default:
                        break;
                }
            });
        popGesture_->setEdges(UIRectEdgeLeft);
        popGesture_->setName("interactivePopGestureRecognizer");
        popGestureDefaultDelegate_ = std::make_shared<UINavigationPopGestureDelegate>(weak);
        popGesture_->setDelegate(popGestureDefaultDelegate_);
    }
    return popGesture_;
}

// ---- View ----------------------------------------------------------------------------

void UINavigationController::loadView() {
    auto view = UIView::create(defaultViewFrame());
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    transitionView_ = UIView::create(view->bounds());
    transitionView_->setRuntimeClassName("UINavigationTransitionView");
    transitionView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    view->addSubview(transitionView_);
    // Added after the transition view, so the bar lies above the screens. The call also creates
    // the bar if nobody has asked for it yet, which the layout methods rely on once the view is
    // loaded.
    view->addSubview(navigationBar());
    view->addGestureRecognizer(interactivePopGestureRecognizer());
    setView(view);
    // The bar may have been hidden before there was a view; setNavigationBarHidden then stores the
    // flag alone, and it takes effect here.
    navigationBar_->setHidden(navigationBarHidden_);
    // A stack filled before loading had no container for its top view. This has to follow setView,
    // because applyChildInsets does nothing until the view counts as loaded.
    if (auto top = topViewController())
        placeChildView(top);
}

// The y at which content below the bar starts, 0 when the bar is hidden or not yet created. A bar
// at y 20 with height 44 gives 64.
CGFloat UINavigationController::barBottom() const {
    if (navigationBarHidden_ || !navigationBar_)
        return 0;
    return CGRectGetMaxY(navigationBar_->frame());
}

// Tells a screen how much of its top the bar covers. Only a screen that runs under the bar gets an
// inset; one that does not is moved down by placeChildView instead, so the bar is accounted for
// once.
void UINavigationController::applyChildInsets(const UIViewControllerPtr& vc) {
    auto view = viewIfLoaded();
    if (!view || !navigationBar_)
        return;
    UIEdgeInsets insets;
    bool underlaps = (vc->edgesForExtendedLayout() & UIRectEdgeTop) &&
                     (navigationBar_->isTranslucent() || vc->extendedLayoutIncludesOpaqueBars());
    // The bar's height alone, without the offset at which the bar sits.
    if (!navigationBarHidden_ && underlaps)
        insets.top = navigationBar_->frame().size.height;
    vc->setContainerSafeAreaInsets(insets);
}

// Loads the controller's view if necessary, sizes it to the container and adds it. With a
// container 800 high and a bar ending at 64, a screen that stays clear of the bar gets y 64 and
// height 736, while one that underlaps gets y 0 and height 800.
void UINavigationController::placeChildView(const UIViewControllerPtr& vc) {
    // transitionView_ is created in loadView together with the bar, so this check also covers the
    // uses of navigationBar_ below.
    if (!transitionView_ || !vc)
        return;
    auto childView = vc->view();
    CGRect b = transitionView_->bounds();
    bool underlaps = (vc->edgesForExtendedLayout() & UIRectEdgeTop) &&
                     (navigationBar_->isTranslucent() || vc->extendedLayoutIncludesOpaqueBars());
    CGFloat top = underlaps ? 0 : barBottom();
    childView->setFrame(CGRectMake(0, top, b.size.width, b.size.height - top));
    childView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // Adding only when the parent differs leaves a view that is already in the container at its
    // place in the subview order.
    if (childView->superview() != transitionView_)
        transitionView_->addSubview(childView);
    applyChildInsets(vc);
}

void UINavigationController::layoutContainer() {
    auto view = viewIfLoaded();
    if (!view)
        return;
    CGRect b = view->bounds();
    transitionView_->setFrame(b);
    // Takes out the insets added on top of the view's own, so they do not push the bar down: 30 in
    // total with 10 additional puts the bar at y 20.
    CGFloat statusTop = view->safeAreaInsets().top - view->additionalSafeAreaInsets().top;
    navigationBar_->setFrame(
        CGRectMake(0, std::max<CGFloat>(0, statusTop), b.size.width, navigationBar_->preferredHeight()));
    navigationBar_->setHidden(navigationBarHidden_);
    // Covered screens get the new insets too, not just the top. Those not loaded are skipped
    // rather than loaded for this; placeChildView sets their insets when they are shown.
    for (auto& vc : stack_) {
        if (!vc->isViewLoaded())
            continue;
        applyChildInsets(vc);
    }
    // During a transition the frames belong to the animation, and its completion calls
    // placeChildView itself.
    if (auto top = topViewController(); top && !transition_)
        placeChildView(top);
}

void UINavigationController::syncBarItems(bool animated) {
    if (!navigationBar_)
        return;
    // When the stack differs from the bar by its top controller alone (a push or a pop),
    // that one item is pushed or popped: the bar ends as if given the whole list, without
    // a list as deep as the stack being built for it.
    const auto& current = navigationBar_->items();
    // Callers pass the smaller of the two sizes, which keeps both indexes in range. Items are
    // compared by pointer.
    auto barMatchesStackUpTo = [&](size_t count) {
        for (size_t i = 0; i < count; ++i) {
            if (current[i] != stack_[i]->navigationItem())
                return false;
        }
        return true;
    };
    // Bar a b against stack A B C: the first two match, so only C's item is pushed.
    if (current.size() + 1 == stack_.size() && barMatchesStackUpTo(current.size())) {
        navigationBar_->pushNavigationItem(stack_.back()->navigationItem(), animated);
        return;
    }
    if (current.size() == stack_.size() + 1 && barMatchesStackUpTo(stack_.size())) {
        navigationBar_->popNavigationItemAnimated(animated);
        return;
    }
    // Any other difference, such as several controllers popped at once or a replaced top, hands
    // the bar the complete list.
    std::vector<std::shared_ptr<UINavigationItem>> items;
    items.reserve(stack_.size());
    for (auto& vc : stack_) items.push_back(vc->navigationItem());
    navigationBar_->setItems(std::move(items), animated);
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    NSAssertMainThread();
    if (hidden == navigationBarHidden_)
        return;
    navigationBarHidden_ = hidden;
    auto view = viewIfLoaded();
    // Without a view the stored flag is enough, since loadView applies it.
    if (!view)
        return;
    auto relayout = [this] {
        navigationBar_->setHidden(navigationBarHidden_);
        layoutContainer();
    };
    if (animated) {
        // relayout captures a bare this, so the block also carries a strong pointer that keeps the
        // controller alive as long as the block exists.
        auto keepAlive = self<UINavigationController>();
        UIView::animateWithDuration(UINavigationControllerHideShowBarDuration,
                                    [keepAlive, relayout] { relayout(); });
    } else {
        relayout();
    }
}

// ---- Appearance ----------------------------------------------------------------------

std::vector<UIViewControllerPtr> UINavigationController::childViewControllersForAppearanceForwarding() const {
    // Only the top controller takes part when this container appears or disappears; the covered
    // ones are not on screen.
    if (auto top = topViewController())
        return {top};
    return {};
}

void UINavigationController::appearanceTransitionWillForward(bool begin) {
    auto top = topViewController();
    // If the container leaves the screen in mid-transition, the transition is brought to its end
    // first, so the child's own appearance change does not overlap with it.
    if (begin && appearState() == UIViewControllerAppearState::Disappearing)
        finishRunningTransition();
    if (!begin || appearState() != UIViewControllerAppearState::Appearing || !top)
        return;
    placeChildView(top);
    // Remembers the last controller announced, so coming back on screen with the same top does not
    // tell the delegate again.
    if (announcedWillShow_.lock() != top) {
        announcedWillShow_ = top;
        if (auto delegate = delegate_.lock()) {
            delegate->navigationControllerWillShowViewController(self<UINavigationController>(), top, false);
        }
    }
}

// Counterpart of the method above for the end of appearing, with a record of its own: a controller
// may have been announced as about to show without having been shown yet.
void UINavigationController::appearanceTransitionDidForward(bool begin) {
    auto top = topViewController();
    if (begin || appearState() != UIViewControllerAppearState::Appeared || !top)
        return;
    if (announcedDidShow_.lock() != top) {
        announcedDidShow_ = top;
        if (auto delegate = delegate_.lock()) {
            delegate->navigationControllerDidShowViewController(self<UINavigationController>(), top, false);
        }
    }
}

// ---- Stack changes -------------------------------------------------------------------

void UINavigationController::setViewControllers(const std::vector<UIViewControllerPtr>& viewControllers,
                                                bool animated) {
    NSAssertMainThread();
    // A set, not a pairwise check: stacks of thousands of screens are set in one call.
    std::unordered_set<const UIViewController*> seen;
    // Validation covers the full list before anything changes, so a rejected list leaves the stack
    // as it was.
    seen.reserve(viewControllers.size());
    for (const auto& controller : viewControllers) {
        if (!controller)
            NSException::raise(NSInvalidArgumentException, "Cannot add a nil view controller");
        // insert reports false for a pointer already in the set. Raw pointers will do, since the
        // caller's list keeps the controllers alive.
        if (!seen.insert(controller.get()).second)
            NSException::raise(NSInvalidArgumentException,
                               "All view controllers in a navigation controller must be distinct");
    }
    // The direction follows from the new top: with A B C on the stack, setting {A, B} counts as a
    // pop because B was already there, and {A, D} as a push. An empty list falls under push, which
    // has no visible effect as changeStack does not animate to an empty stack.
    auto newTop = viewControllers.empty() ? nullptr : viewControllers.back();
    auto op = newTop && contains(stack_, newTop) ? UINavigationControllerOperation::Pop
                                                 : UINavigationControllerOperation::Push;
    // keep is 0 here; changeStack finds the shared bottom part itself.
    changeStack(0, viewControllers, animated, op);
}

void UINavigationController::pushViewController(const UIViewControllerPtr& vc, bool animated) {
    NSAssertMainThread();
    if (!vc)
        NSException::raise(NSInvalidArgumentException, "Cannot push a nil view controller");
    // Any parent rules the controller out, not just membership in this stack, because it can be
    // the child of one container at a time.
    if (contains(stack_, vc) || vc->parentViewController()) {
        NSException::raise(NSInvalidArgumentException,
                           "Pushing the same view controller instance more than once is not supported (" +
                               vc->description() + ")");
    }
    changeStack(stack_.size(), {vc}, animated, UINavigationControllerOperation::Push);
}

// The root cannot be popped: with fewer than two controllers the result is null. In a swipe the
// controller is returned as soon as the pop starts, although a cancel may still put it back.
UIViewControllerPtr UINavigationController::popViewControllerAnimated(bool animated) {
    NSAssertMainThread();
    if (stack_.size() < 2)
        return nullptr;
    auto popped = stack_.back();
    changeStack(stack_.size() - 1, {}, animated, UINavigationControllerOperation::Pop);
    return popped;
}

// Returns the controllers above vc, bottom to top. The result is empty, and nothing changes, when
// vc is not in the stack or is already its top.
std::vector<UIViewControllerPtr> UINavigationController::popToViewController(const UIViewControllerPtr& vc,
                                                                             bool animated) {
    NSAssertMainThread();
    auto it = std::find(stack_.begin(), stack_.end(), vc);
    if (it == stack_.end() || it + 1 == stack_.end())
        return {};
    std::vector<UIViewControllerPtr> popped(it + 1, stack_.end());
    // The count to keep includes vc itself: popping A B C D to B keeps 2 and returns {C, D}.
    changeStack(static_cast<size_t>(it + 1 - stack_.begin()), {}, animated,
                UINavigationControllerOperation::Pop);
    return popped;
}

std::vector<UIViewControllerPtr> UINavigationController::popToRootViewControllerAnimated(bool animated) {
    NSAssertMainThread();
    if (stack_.empty())
        return {};
    return popToViewController(stack_.front(), animated);
}

void UINavigationController::finishRunningTransition() {
    // The completion clears transition_, so the local copy keeps the transition and its runner
    // alive until finishNow returns.
    if (auto transition = transition_)
        transition->runner->finishNow();
}

// Makes the stack its lowest keep controllers followed by above. Stack, parent links and bar
// change right away, even for an animated change; what waits for the end of the animation is the
// removal of old views and the last step of each move.
void UINavigationController::changeStack(size_t keep, std::vector<UIViewControllerPtr> above, bool animated,
                                         UINavigationControllerOperation op) {
    // Holds the controller for the whole call, so a delegate callback that drops the last outside
    // reference cannot destroy it midway.
    auto self = this->self<UINavigationController>();
    bool interactive = interactivePopRequested_ && op == UINavigationControllerOperation::Pop;
    // Consumed before any callback can run, so a stack change made from one does not inherit the
    // swipe.
    interactivePopRequested_ = false;
    // Must come before the stack is read, because the end of an earlier transition may restore
    // controllers to it.
    finishRunningTransition();

    auto oldTop = topViewController();
    auto newTop = !above.empty() ? above.back() : keep > 0 ? stack_[keep - 1] : nullptr;
    // A controller is in a stack at most once, so the controllers that both stacks hold
    // at the same places from the bottom up neither leave nor join: only the parts above
    // them are compared, and only those are copied, which keeps a push or pop on a deep
    // stack from going over every controller.
    size_t same = 0;
    while (keep + same < stack_.size() && same < above.size() && stack_[keep + same] == above[same]) ++same;
    // Setting {A, B, D} over A B C D: keep is 0 and same is 2, so common is 2, oldAbove is {C, D}
    // and the new part is {D}. C is removed, and D, which only moved down, is neither removed nor
    // added.
    const size_t common = keep + same;
    std::vector<UIViewControllerPtr> oldAbove(stack_.begin() + static_cast<std::ptrdiff_t>(common),
                                              stack_.end());
    const auto newAbove = above.begin() + static_cast<std::ptrdiff_t>(same);
    std::vector<UIViewControllerPtr> removed, added;
    for (const auto& vc : oldAbove) {
        if (std::find(newAbove, above.end(), vc) == above.end())
            removed.push_back(vc);
    }
    for (auto it = newAbove; it != above.end(); ++it) {
        if (!contains(oldAbove, *it))
            added.push_back(*it);
    }
    for (auto& vc : added) {
        // The flag goes up before the parent link is made, so callbacks made while joining can
        // already see it. finishMoves lowers it.
        vc->setMovingToParent(true);
        addChildViewController(vc);
    }
    for (auto& vc : removed) {
        vc->setMovingFromParent(true);
        // Only the announcement is made here; the parent link stays until finishMoves, so a
        // leaving controller still has its parent while it animates out.
        vc->willMoveToParentViewController(nullptr);
    }
    stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(common), stack_.end());
    stack_.insert(stack_.end(), newAbove, above.end());
    noteDescendantsChanged();
    syncBarItems(animated);

    // The controllers that left or joined the stack finish their moves (once the
    // transition, if any, has ended). Holds the stack weakly: a transition that never
    // ends must not keep it alive.
    std::weak_ptr<UINavigationController> weakSelf = self;
    auto finishMoves = [weakSelf](const std::vector<UIViewControllerPtr>& removed,
                                  const std::vector<UIViewControllerPtr>& added) {
        auto nc = weakSelf.lock();
        if (!nc)
            return;
        for (auto& vc : removed) {
            // Takes out only a view that is still in this container; one that has been placed
            // elsewhere meanwhile is left there.
            if (auto view = vc->viewIfLoaded(); view && view->superview() == nc->transitionView_) {
                view->removeFromSuperview();
            }
            vc->removeFromParentViewController();
            vc->setMovingFromParent(false);
        }
        for (auto& vc : added) {
            vc->didMoveToParentViewController(nc);
            vc->setMovingToParent(false);
        }
    };

    bool onScreen = isViewLoaded() && isVisible();
    // There must be two different tops on a visible view to animate between. A change below the
    // top, or one to or from an empty stack, therefore takes this path even when animated is true.
    if (!onScreen || oldTop == newTop || !oldTop || !newTop) {
        // Nothing to animate: the stack changes at once.
        if (oldTop != newTop) {
            if (oldTop) {
                if (auto view = oldTop->viewIfLoaded(); view && view->superview() == transitionView_) {
                    view->removeFromSuperview();
                }
                if (oldTop->isVisible()) {
                    oldTop->beginAppearanceTransition(false, false);
                    oldTop->endAppearanceTransition();
                }
            }
            if (newTop && isViewLoaded())
                placeChildView(newTop);
            if (newTop && onScreen) {
                newTop->beginAppearanceTransition(true, false);
                // While the container itself is still appearing, the child's appearance is left
                // open to end along with it.
                if (appearState() == UIViewControllerAppearState::Appeared)
                    newTop->endAppearanceTransition();
            }
        }
        finishMoves(removed, added);
        // If the container has not fully appeared, the announcements are left to the two
        // appearance methods above. Both records are set before the delegate is called, so a
        // nested call does not announce the same controller twice.
        if (onScreen && newTop && appearState() == UIViewControllerAppearState::Appeared &&
            announcedDidShow_.lock() != newTop) {
            announcedWillShow_ = newTop;
            announcedDidShow_ = newTop;
            if (auto delegate = delegate_.lock()) {
                delegate->navigationControllerWillShowViewController(self, newTop, false);
                delegate->navigationControllerDidShowViewController(self, newTop, false);
            }
        }
        notifyEnclosingTabBarController();
        return;
    }

    auto delegate = delegate_.lock();
    std::shared_ptr<UIViewControllerAnimatedTransitioning> animator;
    std::shared_ptr<UIViewControllerInteractiveTransitioning> interactionController;
    // An unanimated change never asks for a custom animation, and the interaction controller is
    // requested only for a swipe that has one.
    if (delegate && animated) {
        animator = delegate->navigationControllerAnimationControllerForOperation(self, op, oldTop, newTop);
        if (animator && interactive) {
            interactionController =
                delegate->navigationControllerInteractionControllerForAnimationController(self, animator);
        }
    }
    // A custom animation without an interaction controller runs as a plain animated pop.
    if (animator && !interactionController)
        interactive = false;

    // The incoming view has to exist before the parts are filled in. The outgoing one is not
    // loaded for this, hence the fallback to CGRectZero below.
    newTop->loadViewIfNeeded();
    UIViewControllerContextTransitioning::Parts parts;
    parts.containerView = transitionView_;
    parts.fromViewController = oldTop;
    parts.toViewController = newTop;
    parts.fromView = oldTop->viewIfLoaded();
    parts.toView = newTop->view();
    parts.animated = animated;
    parts.interactive = interactive;
    parts.initialFrameOfFrom = parts.fromView ? parts.fromView->frame() : CGRectZero;
    parts.finalFrameOfTo = transitionView_->bounds();
    auto context = std::make_shared<UIViewControllerContextTransitioning>(parts);
    auto transition = std::make_shared<UINavigationTransition>();
    transition->runner = std::make_shared<uikit_transition::Runner>(context, animator, interactionController,
                                                                    UINavigationTransitionDuration);
    transition->operation = op;
    transition->fromVC = oldTop;
    transition->toVC = newTop;
    transition->kept = common;
    transition->oldAbove = std::move(oldAbove);
    transition->removed = removed;
    transition->added = added;
    transition->animated = animated;
    // From here on layoutContainer leaves the top view alone and startInteractivePop refuses to
    // start another pop.
    transition_ = transition;

    auto coordinator = transition->runner->coordinator();
    // All three controllers get the coordinator before the delegate and appearance callbacks, so
    // code in those can animate alongside. The completion takes it away again.
    setTransitionCoordinator(coordinator);
    oldTop->setTransitionCoordinator(coordinator);
    newTop->setTransitionCoordinator(coordinator);

    announcedWillShow_ = newTop;
    if (delegate)
        delegate->navigationControllerWillShowViewController(self, newTop, animated);
    // With a custom animator, putting the incoming view into the container is the animator's task;
    // otherwise it is placed here, before the runner starts.
    if (!animator)
        placeChildView(newTop);
    applyChildInsets(newTop);
    oldTop->beginAppearanceTransition(false, animated);
    newTop->beginAppearanceTransition(true, animated);

    // A strong capture would close a cycle from transition to runner to completion block and back.
    std::weak_ptr<UINavigationTransition> weakTransition = transition;
    transition->runner->setCompletion([weakSelf, weakTransition, finishMoves](bool completed) {
        auto nc = weakSelf.lock();
        auto transition = weakTransition.lock();
        if (!nc || !transition)
            return;
        // Cleared before the callbacks below, so a stack change made from one of them starts
        // afresh. The comparison protects a newer transition.
        if (nc->transition_ == transition)
            nc->transition_.reset();
        nc->setTransitionCoordinator(nullptr);
        transition->fromVC->setTransitionCoordinator(nullptr);
        transition->toVC->setTransitionCoordinator(nullptr);
        auto from = transition->fromVC;
        auto to = transition->toVC;
        if (!completed) {
            // The user gave the swipe up: the stack is as it was.
            auto& stack = nc->stack_;
            // After a cancelled swipe on A B C the stack is A B with kept = 2: nothing is erased
            // and C is appended. The min keeps the iterator in range if the stack has become
            // shorter.
            stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(std::min(transition->kept, stack.size())),
                        stack.end());
            stack.insert(stack.end(), transition->oldAbove.begin(), transition->oldAbove.end());
            nc->noteDescendantsChanged();
            nc->syncBarItems(false);
            if (auto view = to->viewIfLoaded(); view && view->superview() == nc->transitionView_) {
                view->removeFromSuperview();
            }
            nc->placeChildView(from);
            // Both appearance changes were begun in the other direction, so each is turned round
            // and ended: the screen underneath disappears again, then the old top appears.
            to->beginAppearanceTransition(false, false);
            to->endAppearanceTransition();
            from->beginAppearanceTransition(true, false);
            from->endAppearanceTransition();
            for (auto& vc : transition->removed) {
                vc->setMovingFromParent(false);
                // These controllers were told that they were leaving; naming the parent again
                // tells them that they stay.
                vc->didMoveToParentViewController(nc);
            }
            nc->announcedWillShow_ = from;
            return;
        }
        if (auto view = from->viewIfLoaded(); view && view->superview() == nc->transitionView_) {
            view->removeFromSuperview();
        }
        nc->placeChildView(to);
        // An animation may have left the view partly faded.
        to->view()->setAlpha(1);
        from->endAppearanceTransition();
        to->endAppearanceTransition();
        // Comes after the appearance calls, so a popped controller has finished disappearing
        // before it loses its parent.
        finishMoves(transition->removed, transition->added);
        nc->announcedDidShow_ = to;
        if (auto delegate = nc->delegate_.lock()) {
            delegate->navigationControllerDidShowViewController(nc, to, transition->animated);
        }
        nc->notifyEnclosingTabBarController();
    });
    // Started last, so that the completion is in place even if the runner finishes at once.
    transition->runner->start();
}

void UINavigationController::transitionDidEnd(const std::shared_ptr<UINavigationTransition>& transition) {
    if (transition_ == transition)
        transition_.reset();
}

// Looks at the direct parent only; under any other kind of parent, or none, it does nothing.
void UINavigationController::notifyEnclosingTabBarController() {
    if (auto tbc = std::dynamic_pointer_cast<UITabBarController>(parentViewController())) {
        tbc->updateTabBarForPushedControllers();
    }
}

// ---- Back button and swipe -----------------------------------------------------------

bool UINavigationController::navigationBarShouldPopItem(const std::shared_ptr<UINavigationBar>&,
                                                        const std::shared_ptr<UINavigationItem>&) {
    return true;
}

bool UINavigationController::startInteractivePop() {
    // Needs a controller to go back to, no transition under way and a container on screen.
    if (stack_.size() < 2 || transition_ || !isVisible())
        return false;
    interactivePopRequested_ = true;
    popViewControllerAnimated(true);
    interactivePopRequested_ = false;
    // May be false although the pop took place: a custom animation without an interaction
    // controller runs on its own and cannot follow the finger.
    return isInteractivePopRunning();
}

// Starts the swipe from code but passes the same gates as a finger: the recognizer must be enabled
// and its delegate must agree to both the touch and the start. Without a delegate only the checks
// in startInteractivePop remain.
bool UINavigationController::beginInteractivePop() {
    NSAssertMainThread();
    auto recognizer = interactivePopGestureRecognizer();
    if (!recognizer->isEnabled())
        return false;
    if (auto delegate = recognizer->delegate()) {
        auto view = viewIfLoaded();
        CGFloat midY = view ? CGRectGetMidY(view->bounds()) : 0;
        // Stands in for a finger 1 point from the left edge at half height, which gives the
        // delegate a touch to judge.
        UITouch touch(view, CGPointMake(1, midY), UITouchPhase::Began, PlatformClock::now());
        if (!delegate->gestureRecognizerShouldReceiveTouch(*recognizer, touch))
            return false;
        if (!delegate->gestureRecognizerShouldBegin(*recognizer))
            return false;
    }
    return startInteractivePop();
}

// Takes the completed share, which the gesture handler passes as 0 to 1. Without a transition the
// call has no effect.
void UINavigationController::updateInteractivePop(double percentComplete) {
    NSAssertMainThread();
    if (auto transition = transition_)
        transition->runner->updateInteraction(percentComplete);
}

void UINavigationController::endInteractivePop(bool finish) {
    NSAssertMainThread();
    // The local copy keeps the runner alive if its completion clears transition_ during the call.
    if (auto transition = transition_)
        transition->runner->endInteraction(finish);
}

bool UINavigationController::isInteractivePopRunning() const {
    return transition_ && transition_->runner->isInteractionRunning();
}

// The top controller decides for the container; the base class answers only for an empty stack.
UIInterfaceOrientationMask UINavigationController::supportedInterfaceOrientations() const {
    if (auto top = topViewController())
        return top->supportedInterfaceOrientations();
    return UIViewController::supportedInterfaceOrientations();
}
