/*
 * Runs a navigation stack whose screens host script-rendered views, and adds cleanup and bar
 * styling around the platform's own push and pop. A pop records the old top and snapshots it, lets
 * the platform change the stack, then tears down what came off. When nothing comes off, or a swipe
 * drives the pop, the snapshot is removed again and teardown is skipped. Bar changes, option
 * merges and layout passes go to the presenter, while the stack delegate has the last word on the
 * back button.
 */
#include "navigation/stack/CVXStackController.h"

#include "navigation/core/CVXEventEmitter.h"
#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/CVXReactView.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/core/UIViewController+Utils.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/screens/CVXComponentViewController.h"
#include "navigation/stack/CVXStackPresenter.h"
#include "navigation/stack/StackControllerDelegate.h"
#include "navigation/topbar/CVXBarDesign.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UIView.h"

std::shared_ptr<CVXStackController> CVXStackController::create(
    CVXLayoutParts parts, const std::vector<UIViewControllerPtr>& childViewControllers) {
    auto stack = make<CVXStackController>(std::move(parts), childViewControllers);
    // The initial children are in place before the delegate is: it hears only what
    // happens to the stack from here on.
    stack->stackDelegate_ = std::make_shared<StackControllerDelegate>(stack->eventEmitter());
    // The controller keeps its own shared pointer to the delegate in stackDelegate_, which the
    // back-button path also uses.
    stack->setDelegate(stack->stackDelegate_);
    // This only permits large titles on the bar; on the platform each navigation item's display
    // mode still decides whether its title is shown large.
    stack->navigationBar()->setPrefersLargeTitles(true);
    return stack;
}

std::shared_ptr<CVXStackPresenter> CVXStackController::stackPresenter() const {
    // Null when the presenter is missing or of another type, so callers test the result before
    // using it.
    return std::dynamic_pointer_cast<CVXStackPresenter>(presenter());
}

// ---- Stack changes ---------------------------------------------------------------------

void CVXStackController::pushViewController(const UIViewControllerPtr& vc, bool animated) {
    if (CVXIsPlatformVersion26OrLater()) {
        if (auto presenter = stackPresenter())
            presenter->applyTopBarBackgroundBeforeShowingViewController(vc);
    }
    UINavigationController::pushViewController(vc, animated);
}

UIViewControllerPtr CVXStackController::popViewControllerAnimated(bool animated) {
    // Has to run before the platform pop, while the screen about to be revealed is still second
    // from the top.
    prepareForPop();
    // Taken now because after the pop topViewController no longer answers the outgoing screen, and
    // the teardown needs to recognise it.
    auto previousTop = topViewController();
    auto snapshot = snapshotTopView(animated);
    auto popped = UINavigationController::popViewControllerAnimated(animated);
    // Nothing was popped, so the top screen stays in use and must not keep a snapshot lying over
    // its live view.
    if (!popped) {
        if (snapshot)
            snapshot->removeFromSuperview();
        return nullptr;
    }
    // The coordinator is asked only after the pop call, since it is that call which starts the
    // transition.
    auto coordinator = transitionCoordinator();
    if (coordinator && coordinator->isInteractive()) {
        if (snapshot)
            snapshot->removeFromSuperview();
        return popped;
    }
    teardownPoppedControllers({popped}, previousTop);
    return popped;
}

std::vector<UIViewControllerPtr> CVXStackController::popToViewController(const UIViewControllerPtr& vc,
                                                                         bool animated) {
    return popToTearingDown(vc, animated);
}

std::vector<UIViewControllerPtr> CVXStackController::popToRootViewControllerAnimated(bool animated) {
    // The root is held here: the stack it comes from changes during the pop.
    auto root = viewControllers().empty() ? nullptr : viewControllers().front();
    return popToTearingDown(root, animated);
}

std::vector<UIViewControllerPtr> CVXStackController::popToTearingDown(const UIViewControllerPtr& target,
                                                                      bool animated) {
    auto previousTop = topViewController();
    auto snapshot = snapshotTopView(animated);
    auto popped = UINavigationController::popToViewController(target, animated);
    // An empty answer means the stack did not change, so the old top keeps its hosted view and
    // only the snapshot goes.
    if (popped.empty()) {
        if (snapshot)
            snapshot->removeFromSuperview();
        return popped;
    }
    teardownPoppedControllers(popped, previousTop);
    return popped;
}

std::shared_ptr<UIView> CVXStackController::snapshotTopView(bool animated) {
    auto top = topViewController();
    if (!animated || !top || !top->isViewLoaded())
        return nullptr;
    auto topView = top->view();
    // A view outside a window has nothing on screen to capture.
    if (!topView->window())
        return nullptr;
    // Passing false captures what is shown at this moment instead of waiting for pending view
    // updates.
    auto snapshot = topView->snapshotViewAfterScreenUpdates(false);
    if (!snapshot)
        return nullptr;
    // The snapshot becomes a subview of the top view, so its frame is in that view's own
    // coordinates: bounds, not frame. After a completed teardown it is left there and leaves the
    // screen along with the popped view.
    snapshot->setFrame(topView->bounds());
    snapshot->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    topView->addSubview(snapshot);
    return snapshot;
}

void CVXStackController::teardownPoppedControllers(const std::vector<UIViewControllerPtr>& popped,
                                                   const UIViewControllerPtr& previousTop) {
    // Popping from A, B, C, D to B gives C and D with D as the previous top. D is told that it
    // disappeared and then loses its hosted view; C, which was already covered, only loses its
    // hosted view.
    for (const auto& vc : popped) {
        if (vc == previousTop && std::dynamic_pointer_cast<CVXComponentViewController>(vc)) {
            // The notice comes before destroyReactView, while the hosted view can still be
            // reached.
            if (auto view = LayoutProtocol::adopter(vc)->reactView())
                view->componentDidDisappear();
        }
        LayoutProtocol::destroyReactView(vc);
    }
}

void CVXStackController::prepareForPop() {
    const auto& stack = viewControllers();
    // The size is unsigned, so with 0 or 1 controllers the subtraction below would wrap around to
    // a huge index. With exactly 2 it gives index 0, the root.
    if (stack.size() < 2)
        return;
    auto below = stack[stack.size() - 2];
    if (!std::dynamic_pointer_cast<CVXComponentViewController>(below))
        return;
    if (auto presenter = stackPresenter())
        presenter->applyOptionsBeforePopping(LayoutProtocol::resolveOptions(below));
}

// ---- Back button -----------------------------------------------------------------------

bool CVXStackController::navigationBarShouldPopItem(const std::shared_ptr<UINavigationBar>& bar,
                                                    const std::shared_ptr<UINavigationItem>& item) {
    auto child = getCurrentChild();
    auto childOptions = LayoutProtocol::options(child);
    bool shouldPop = true;
    // Without a stack presenter the answer stays true and the press pops as usual.
    if (auto presenter = stackPresenter())
        shouldPop = presenter->shouldPopItem(item, childOptions);
    if (!shouldPop) {
        // The event needs the screen's component id; a child without layout info sends an empty
        // one.
        auto info = LayoutProtocol::layoutInfo(child);
        std::string buttonId =
            childOptions ? childOptions->topBar->backButton->identifier->withDefault("CVX.back") : "CVX.back";
        if (eventEmitter())
            eventEmitter()->sendOnNavigationButtonPressed(info ? info->componentId : std::string(), buttonId);
    }
    // The delegate receives the decision made above and its answer is what the bar gets. The
    // decision stands by itself only when there is no delegate.
    return stackDelegate_
               ? stackDelegate_->navigationControllerShouldPopItem(self<UINavigationController>(), shouldPop)
               : shouldPop;
}

// ---- Layout protocol -------------------------------------------------------------------

void CVXStackController::mergeChildOptions(const CVXNavigationOptionsPtr& options,
                                           const UIViewControllerPtr& child) {
    // A merge from a covered screen must not restyle the bar that the top screen is using. In a
    // stack of A and B, a merge from A skips this presenter but is still passed to the parent.
    if (child && UIViewControllerUtils::isLastInStack(*child) && presenter())
        presenter()->mergeOptions(options, resolveOptions());
    LayoutProtocol::mergeChildOptions(parentViewController(), options, child);
}

// ---- Platform --------------------------------------------------------------------------

void CVXStackController::viewDidLayoutSubviews() {
    UINavigationController::viewDidLayoutSubviews();
    // Options are resolved afresh on every layout pass, so the presenter sees the current top
    // screen's values.
    if (presenter())
        presenter()->applyOptionsOnViewDidLayoutSubviews(resolveOptions());
}
