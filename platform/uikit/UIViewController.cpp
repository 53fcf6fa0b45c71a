/*
 * Runs the life of a screen's controller: its lazily loaded root view, its appearance callbacks,
 * its place in the parent/child tree, and modal presentation and dismissal. The root view reports
 * layout passes and window moves back through the owner link made in setView, and appearance
 * changes travel from a controller down to the children it shows. Presenting and dismissing first
 * set links and flags, then begin the appearance changes, then start a Runner whose completion
 * either settles the result or rolls it back. Ownership runs downward: children and the presented
 * controller are held strongly, the parent and presenting links weakly. Calls to
 * beginAppearanceTransition and endAppearanceTransition form pairs, and appearState_ decides which
 * of them take effect.
 */
#include "platform/uikit/UIViewController.h"

#include <algorithm>

#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSThread.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIKitTransitionInternal.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UIPresentationController.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UISplitViewController.h"
#include "platform/uikit/UITabBarController.h"
#include "platform/uikit/UITabBarItem.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

namespace {

// Climbs the parent links and returns `vc` itself when it has no parent. `vc` must not be null.
UIViewControllerPtr rootMostAncestor(UIViewControllerPtr vc) {
    while (auto parent = vc->parentViewController()) vc = parent;
    return vc;
}

bool isCurrentContextStyle(UIModalPresentationStyle style) {
    return style == UIModalPresentationStyle::CurrentContext ||
           style == UIModalPresentationStyle::OverCurrentContext;
}

// The controller a presentation asked of `from` really happens on.
UIViewControllerPtr presentationContextProvider(const UIViewControllerPtr& from,
                                                UIModalPresentationStyle style) {
    // The search starts at `from` itself, so a controller that defines a context presents on its
    // own. When nothing on the way up defines one, a current-context style falls through to the
    // outermost ancestor like the other styles.
    if (isCurrentContextStyle(style)) {
        for (auto c = from; c; c = c->parentViewController()) {
            if (c->definesPresentationContext())
                return c;
        }
    }
    return rootMostAncestor(from);
}

// Lists `first` and whatever is presented on top of it, bottom to top; a null `first` gives an
// empty list. If A presents B and B presents C, starting at B gives {B, C}, so back() is the
// topmost controller and a reverse walk goes from the top down.
std::vector<UIViewControllerPtr> presentedChain(const UIViewControllerPtr& first) {
    std::vector<UIViewControllerPtr> chain;
    for (auto v = first; v; v = v->presentedViewController()) chain.push_back(v);
    return chain;
}

void finishRunningPresentationTransitions(const UIViewControllerPtr& first) {
    // The chain is copied with strong references before any runner is finished, because transition
    // completions can clear the presented links this walk follows.
    for (auto& v : presentedChain(first)) {
        auto pc = v->presentationControllerIfLoaded();
        if (!pc)
            continue;
        if (auto runner = pc->runningTransition())
            runner->finishNow();
    }
}

std::string nameOf(const UIViewControllerPtr& vc) {
    return vc ? vc->description() : "(null)";
}

// Puts a view back where a presentation took it from.
void restoreViewToSlot(const std::shared_ptr<UIView>& view, UIPresentationController::ViewSlot& slot) {
    auto superview = slot.superview.lock();
    if (!view || !superview)
        return;
    // A view already under its recorded superview keeps its place and frame. The dismissal relies
    // on this: it restores once before the animation and again at its end, and the second call
    // only acts if the view was moved in between.
    if (view->superview() == superview)
        return;
    // The superview may have lost subviews since the index was recorded, so the index is clamped:
    // slot 3 with only 2 subviews left inserts at 2, the end. The frame follows the superview's
    // present bounds, which may have changed while the view was out.
    superview->insertSubview(view, std::min(slot.index, superview->subviews().size()));
    view->setFrame(superview->bounds());
}

// Leaves the recorded superview and index as they are, since restoreViewToSlot needs them to put
// the view back later.
void takeViewFromSlot(const std::shared_ptr<UIView>& view, UIPresentationController::ViewSlot& slot) {
    if (view)
        view->removeFromSuperview();
    slot.taken = true;
}

}  // namespace

UIViewController::UIViewController() = default;

UIViewController::~UIViewController() = default;

// ---- View ----------------------------------------------------------------------------

std::shared_ptr<UIView> UIViewController::view() {
    NSAssertMainThread();
    // While loadView runs, a nested call returns whatever view is set so far, possibly null,
    // instead of starting loadView again.
    if (view_ || loadingView_)
        return view_;
    // The overridable callbacks below may drop the last outside reference to this controller; the
    // local one keeps it alive until the method returns. The other keepAlive locals serve the same
    // purpose.
    auto keepAlive = self<UIViewController>();
    loadingView_ = true;
    loadView();
    loadingView_ = false;
    // A loadView override that sets no view still ends up with a plain one, so viewDidLoad starts
    // with a root view in place.
    if (!view_)
        setView(UIView::create(defaultViewFrame()));
    viewDidLoad();
    return view_;
}

// Passing null unloads the view, and the next call to view() then loads a new one and sends
// viewDidLoad again.
void UIViewController::setView(std::shared_ptr<UIView> view) {
    NSAssertMainThread();
    if (view_ == view)
        return;
    // The old view is detached first, so that its layout passes and window moves no longer reach
    // this controller.
    if (view_)
        view_->setOwner({});
    view_ = std::move(view);
    if (!view_)
        return;
    view_->setOwner(std::static_pointer_cast<UIViewOwner>(self<UIViewController>()));
    // The style and the insets may have been set while no view existed; they were only stored then
    // and reach the view here.
    if (overrideUserInterfaceStyle_ != UIUserInterfaceStyle::Unspecified) {
        view_->setOverrideUserInterfaceStyle(overrideUserInterfaceStyle_);
    }
    applySafeAreaInsetsToView();
    // A new root view gets a first layout pass (viewWillLayoutSubviews, viewDidLayoutSubviews).
    view_->setNeedsLayout();
}

void UIViewController::loadView() {
    auto view = UIView::create(defaultViewFrame());
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    setView(view);
}

CGRect UIViewController::defaultViewFrame() const {
    return UIScreen::mainScreen()->bounds();
}

void UIViewController::setTitle(const std::string& title) {
    title_ = title;
    // Only items that already exist are updated; the ones made later take title_ when they are
    // created.
    if (navigationItem_)
        navigationItem_->setTitle(title);
    if (tabBarItem_)
        tabBarItem_->setTitle(title);
}

void UIViewController::ownedViewWillLayoutSubviews() {
    auto keepAlive = self<UIViewController>();
    viewWillLayoutSubviews();
    layoutContainer();
}

void UIViewController::ownedViewDidLayoutSubviews() {
    auto keepAlive = self<UIViewController>();
    viewDidLayoutSubviews();
}

void UIViewController::ownedViewSafeAreaInsetsDidChange() {
    auto keepAlive = self<UIViewController>();
    viewSafeAreaInsetsDidChange();
}

void UIViewController::ownedViewDidMoveToWindow() {
    // A child of a controller that forwards appearance automatically appears when its
    // view is put on screen under a visible parent (and disappears when taken off),
    // without the parent calling anything.
    auto parent = parentViewController();
    if (!parent || !parent->shouldAutomaticallyForwardAppearanceMethods() || !view_)
        return;
    // Held because the appearance callbacks sent below may release this controller.
    auto keepAlive = self<UIViewController>();
    bool onScreen = view_->window() != nullptr;
    // Only a fully disappeared child starts here. If the parent is still Appearing, the child
    // stops at Appearing too, and the parent's endAppearanceTransition completes it along with the
    // other children; if the parent has already Appeared no such call will follow, so the child is
    // completed at once.
    if (onScreen && parent->isVisible() && appearState_ == UIViewControllerAppearState::Disappeared) {
        beginAppearanceTransition(true, false);
        if (parent->appearState() == UIViewControllerAppearState::Appeared)
            endAppearanceTransition();
    } else if (!onScreen && isVisible()) {
        // The view is already off screen, so both halves are sent together and without animation.
        // A child whose disappearance was begun by its parent is no longer visible and does not
        // get here.
        beginAppearanceTransition(false, false);
        endAppearanceTransition();
    }
}

// ---- Appearance ----------------------------------------------------------------------

std::vector<UIViewControllerPtr> UIViewController::childViewControllersForAppearanceForwarding() const {
    // The result is a separate list of strong references, so a callback that adds or removes
    // children does not disturb the forwarding loops.
    std::vector<UIViewControllerPtr> shown;
    if (!shouldAutomaticallyForwardAppearanceMethods() || !view_)
        return shown;
    for (auto& child : childViewControllers()) {
        // Asks for the loaded view only, so that forwarding never loads the view of a child that
        // is not shown.
        auto childView = child->viewIfLoaded();
        if (childView && childView->isDescendantOfView(view_))
            shown.push_back(child);
    }
    return shown;
}

void UIViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    NSAssertMainThread();
    auto keepAlive = self<UIViewController>();
    if (isAppearing) {
        // Repeated calls in the same direction are ignored, but a change may be reversed midway: a
        // Disappearing controller can begin to appear again, and an Appearing one can begin to
        // disappear without having received viewDidAppear.
        if (isVisible())
            return;
        // The state changes before any callback, so viewWillAppear already finds isVisible() true
        // and a nested call in the same direction does nothing.
        appearState_ = UIViewControllerAppearState::Appearing;
        lastAppearanceAnimated_ = animated;
        // Loading comes first so that viewDidLoad precedes viewWillAppear.
        loadViewIfNeeded();
        viewWillAppear(animated);
    } else {
        if (!isVisible())
            return;
        appearState_ = UIViewControllerAppearState::Disappearing;
        lastAppearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    appearanceTransitionWillForward(true);
    // The children are collected after appearanceTransitionWillForward, so a child that a
    // container puts in place in that hook is included.
    for (auto& child : childViewControllersForAppearanceForwarding()) {
        child->beginAppearanceTransition(isAppearing, animated);
    }
    appearanceTransitionDidForward(true);
}

void UIViewController::endAppearanceTransition() {
    NSAssertMainThread();
    auto keepAlive = self<UIViewController>();
    // Read before the callbacks, because viewDidAppear or viewDidDisappear may begin another
    // transition and overwrite the flag.
    bool animated = lastAppearanceAnimated_;
    if (appearState_ == UIViewControllerAppearState::Appearing) {
        appearState_ = UIViewControllerAppearState::Appeared;
        viewDidAppear(animated);
    } else if (appearState_ == UIViewControllerAppearState::Disappearing) {
        appearState_ = UIViewControllerAppearState::Disappeared;
        viewDidDisappear(animated);
    } else {
        // With no change under way there is nothing to end, so an extra call sends no callback and
        // is not forwarded to the children.
        return;
    }
    appearanceTransitionWillForward(false);
    for (auto& child : childViewControllersForAppearanceForwarding()) child->endAppearanceTransition();
    appearanceTransitionDidForward(false);
}

// ---- Containment ---------------------------------------------------------------------

void UIViewController::addChildViewController(const UIViewControllerPtr& child) {
    NSAssertMainThread();
    if (!child || child.get() == this)
        return;
    auto self = this->self<UIViewController>();
    // Adding a child again to its present parent changes nothing, not even its position in the
    // list.
    if (child->parentViewController() == self)
        return;
    // Leaving the old parent sends the child didMoveToParentViewController(nil) before it hears
    // about the new one.
    if (child->parentViewController())
        child->removeFromParentViewController();
    // Sent before the links change, so the child's parentViewController() is still nil during this
    // call.
    child->willMoveToParentViewController(self);
    // The parent owns the child through this list, while the child's link back is weak, so the
    // pair forms no ownership cycle.
    children_.push_back(child);
    child->parent_ = self;
    noteDescendantsChanged();
    child->applySafeAreaInsetsToView();
}

void UIViewController::removeFromParentViewController() {
    NSAssertMainThread();
    auto parent = parent_.lock();
    if (!parent)
        return;
    // The parent's list may hold the last reference to this controller, and the erase below would
    // otherwise destroy it in the middle of the method.
    auto keepAlive = self<UIViewController>();
    auto& siblings = parent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keepAlive), siblings.end());
    parent_.reset();
    // Told to the old parent, since parent_ is already cleared and a walk from this controller
    // would no longer reach it. This controller's own version stays the same, as nothing below it
    // changed.
    parent->noteDescendantsChanged();
    // These insets came from the old container's bars. With 44 from the container and 10 of its
    // own at the top, the view goes from 54 back to 10.
    containerSafeAreaInsets_ = UIEdgeInsetsZero;
    applySafeAreaInsetsToView();
    didMoveToParentViewController(nullptr);
}

// With A above B above C, a change under B raises the versions of B and A but not of C. A cache
// compares for equality only; the size of the step means nothing, as one operation may count more
// than once.
void UIViewController::noteDescendantsChanged() {
    ++descendantsVersion_;
    for (auto above = parentViewController(); above; above = above->parentViewController())
        ++above->descendantsVersion_;
}

// Follows parent links only, never presenting links, so a modally presented controller does not
// find the navigation controller of its presenter. The two lookups below work the same way.
std::shared_ptr<UINavigationController> UIViewController::navigationController() const {
    for (auto p = parentViewController(); p; p = p->parentViewController()) {
        if (auto nc = std::dynamic_pointer_cast<UINavigationController>(p))
            return nc;
    }
    return nullptr;
}

std::shared_ptr<UITabBarController> UIViewController::tabBarController() const {
    for (auto p = parentViewController(); p; p = p->parentViewController()) {
        if (auto tbc = std::dynamic_pointer_cast<UITabBarController>(p))
            return tbc;
    }
    return nullptr;
}

std::shared_ptr<UISplitViewController> UIViewController::splitViewController() const {
    for (auto p = parentViewController(); p; p = p->parentViewController()) {
        if (auto svc = std::dynamic_pointer_cast<UISplitViewController>(p))
            return svc;
    }
    return nullptr;
}

// ---- Presentation --------------------------------------------------------------------

UIViewControllerPtr UIViewController::presentingViewController() const {
    // A controller's own link wins; without one the question goes up the parents, so a child
    // inside a presented container gets the container's presenter.
    if (auto presenting = presenting_.lock())
        return presenting;
    if (auto parent = parentViewController())
        return parent->presentingViewController();
    return nullptr;
}

std::shared_ptr<UIPresentationController> UIViewController::presentationController() {
    if (!presentationController_) {
        // When made before a presentation, presenting_ is still empty; presentViewController
        // supplies the actual presenter afterwards.
        presentationController_ =
            std::make_shared<UIPresentationController>(self<UIViewController>(), presenting_.lock());
    }
    return presentationController_;
}

std::shared_ptr<UIViewControllerTransitionCoordinator> UIViewController::transitionCoordinator() const {
    // The link is weak, so a coordinator that has been destroyed counts as none and the parent is
    // asked instead.
    if (auto coordinator = transitionCoordinator_.lock())
        return coordinator;
    if (auto parent = parentViewController())
        return parent->transitionCoordinator();
    return nullptr;
}

// Works in stages: choose the presenter, refuse what cannot be presented, link the two
// controllers, build the container view, begin the appearance changes and start the runner. Its
// completion ends those appearance changes or undoes the presentation.
void UIViewController::presentViewController(const UIViewControllerPtr& vc, bool animated,
                                             std::function<void()> completion) {
    NSAssertMainThread();
    if (!vc)
        return;
    auto source = self<UIViewController>();
    auto presenter = presentationContextProvider(source, vc->modalPresentationStyle());
    if (auto current = presenter->presentedViewController(); current && current->isBeingDismissed()) {
        // A dismissal still running makes way for the new presentation.
        finishRunningPresentationTransitions(current);
    }
    // Read again, because finishing a dismissal clears this link. A dismissal that was cancelled
    // leaves it set, and the new presentation is then refused.
    if (auto current = presenter->presentedViewController()) {
        NSLog("Warning: Attempt to present %s on %s which is already presenting %s", nameOf(vc).c_str(),
              nameOf(presenter).c_str(), nameOf(current).c_str());
        return;
    }
    if (vc->directPresentingViewController() || vc->parentViewController()) {
        NSException::raise(NSInvalidArgumentException,
                           "Application tried to present modally a view controller " + nameOf(vc) +
                               " that is already presented or has a parent");
    }
    // Checked before any link or flag is set, so a refusal leaves both controllers as they were.
    // viewWindow() does not load the view, so a presenter whose view was never loaded is refused
    // too.
    auto window = presenter->viewWindow();
    if (!window) {
        NSLog("Warning: Attempt to present %s on %s whose view is not in the window hierarchy",
              nameOf(vc).c_str(), nameOf(presenter).c_str());
        return;
    }
    // A presentation of the presenter itself that is still animating ends first.
    if (auto pc = presenter->presentationControllerIfLoaded(); pc && pc->runningTransition()) {
        pc->runningTransition()->finishNow();
    }

    auto pc = vc->presentationController();
    pc->setPresentingViewController(presenter);
    // The presenter owns the presented controller; the link back on the next line is weak.
    presenter->setPresentedViewController(vc);
    vc->setPresentingViewControllerLink(presenter);
    vc->setBeingPresented(true);
    bool removesPresenter = pc->shouldRemovePresentersView();

    auto container = UIView::create(window->bounds());
    container->setRuntimeClassName("UITransitionView");
    container->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // By default the container covers the whole window; for a current-context style it covers just
    // the presenter's view. A 320x400 view lying 80 points down the window gives a container at
    // (0, 80) of 320x400.
    if (isCurrentContextStyle(pc->presentationStyle())) {
        auto presenterView = presenter->view();
        container->setFrame(presenterView->convertRectToView(presenterView->bounds(), window));
    }
    window->addSubview(container);
    pc->setContainerView(container);

    auto presenterView = presenter->view();
    auto& slot = pc->presenterViewSlot();
    // Recorded while the presenter's view is still in place: the third of its superview's subviews
    // gets index 2. If the presenter stays on screen the slot remains empty, and restoreViewToSlot
    // then does nothing.
    slot = {};
    if (removesPresenter) {
        auto superview = presenterView->superview();
        slot.superview = superview;
        if (superview) {
            auto& siblings = superview->subviews();
            slot.index = static_cast<size_t>(std::find(siblings.begin(), siblings.end(), presenterView) -
                                             siblings.begin());
        }
    }

    auto presentedView = vc->view();
    presentedView->setFrame(container->bounds());
    presentedView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);

    std::shared_ptr<UIViewControllerAnimatedTransitioning> animator;
    if (auto delegate = vc->transitioningDelegate()) {
        // `source` is the controller that was asked to present; `presenter` may be one of its
        // ancestors.
        animator = delegate->animationControllerForPresentedController(vc, presenter, source);
    }
    UIViewControllerContextTransitioning::Parts parts;
    parts.containerView = container;
    parts.fromViewController = presenter;
    parts.toViewController = vc;
    // Null when the presenter's view stays where it is, so an animator can tell that this view is
    // not leaving.
    parts.fromView = removesPresenter ? presenterView : nullptr;
    parts.toView = presentedView;
    parts.animated = animated;
    parts.presentationStyle = pc->presentationStyle();
    parts.initialFrameOfFrom = presenterView->frame();
    parts.finalFrameOfTo = container->bounds();
    auto context = std::make_shared<UIViewControllerContextTransitioning>(parts);
    auto runner =
        std::make_shared<uikit_transition::Runner>(context, animator, nullptr, UIModalTransitionDuration);
    // The runner and its coordinator are set before the appearance callbacks, so that
    // viewWillAppear and viewWillDisappear can already reach transitionCoordinator().
    pc->setRunningTransition(runner);
    vc->setTransitionCoordinator(runner->coordinator());
    presenter->setTransitionCoordinator(runner->coordinator());
    // With a custom animator, adding the view is left to the animator; the completion adds it if
    // that has not happened.
    if (!animator)
        container->addSubview(presentedView);

    // A presenter whose view stays visible gets no appearance callbacks at all. One that is
    // covered starts to disappear before the new controller starts to appear.
    if (removesPresenter)
        presenter->beginAppearanceTransition(false, animated);
    vc->beginAppearanceTransition(true, animated);

    // The links are weak: a transition that never ends must not keep its controllers.
    std::weak_ptr<UIViewController> weakPresenter = presenter, weakVC = vc;
    std::weak_ptr<UIPresentationController> weakPc = pc;
    runner->setCompletion([weakPresenter, weakVC, weakPc, container, presentedView, presenterView,
                           removesPresenter, completion = std::move(completion)](bool completed) {
        auto presenter = weakPresenter.lock();
        auto vc = weakVC.lock();
        auto pc = weakPc.lock();
        // If one of the three is gone, the links can no longer be settled, and the caller's
        // completion is not called either.
        if (!presenter || !vc || !pc)
            return;
        // The transition is cleared before the callbacks below, so that viewDidAppear or the
        // caller's completion may start another one on the same controllers.
        vc->setTransitionCoordinator(nullptr);
        presenter->setTransitionCoordinator(nullptr);
        pc->setRunningTransition(nullptr);
        vc->setBeingPresented(false);
        auto& slot = pc->presenterViewSlot();
        // A cancelled presentation is undone: views and links go first, then the presented
        // controller, still Appearing, is sent through disappearance, and a covered presenter
        // appears again. The caller's completion is not called.
        if (!completed) {
            presentedView->removeFromSuperview();
            container->removeFromSuperview();
            pc->setContainerView(nullptr);
            restoreViewToSlot(presenterView, slot);
            presenter->setPresentedViewController(nullptr);
            vc->setPresentingViewControllerLink(nullptr);
            vc->beginAppearanceTransition(false, false);
            vc->endAppearanceTransition();
            if (removesPresenter) {
                presenter->beginAppearanceTransition(true, false);
                presenter->endAppearanceTransition();
            }
            return;
        }
        // The end state does not depend on the animation: wherever it left the presented view, and
        // however faded, the view ends up in the container and opaque.
        if (presentedView->superview() != container)
            container->addSubview(presentedView);
        presentedView->setAlpha(1);
        if (removesPresenter) {
            // The presenter has already begun to disappear, so taking its view off the window does
            // not make ownedViewDidMoveToWindow send that change a second time.
            takeViewFromSlot(presenterView, slot);
            presenter->endAppearanceTransition();
        }
        vc->endAppearanceTransition();
        if (completion)
            completion();
    });
    runner->start();
}

// If A presents B and B presents C, a call on A removes B and C, while a call on B or on C removes
// only C. The whole chain above the presenter goes in one transition, run by the presentation
// controller of its lowest member.
void UIViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    NSAssertMainThread();
    auto self = this->self<UIViewController>();
    UIViewControllerPtr presenter;
    if (presentedViewController()) {
        presenter = self;
    } else {
        presenter = presentingViewController();
    }
    auto first = presenter ? presenter->presentedViewController() : nullptr;
    if (!first) {
        if (completion)
            completion();
        return;
    }
    // Whatever is still being presented in the chain finishes first.
    finishRunningPresentationTransitions(first);
    // Finishing may have completed a dismissal that was already running, in which case the
    // presenter no longer presents `first`. The request then counts as fulfilled and only the
    // completion is called.
    if (first->isBeingDismissed() || presenter->presentedViewController() != first) {
        if (auto pc = first->presentationControllerIfLoaded(); pc && pc->runningTransition()) {
            pc->runningTransition()->finishNow();
        }
        if (completion)
            completion();
        return;
    }

    // Taken after the running transitions have finished, since they can shorten the chain. It
    // holds at least `first`, so back() is valid.
    auto chain = presentedChain(first);
    auto top = chain.back();
    auto pc = first->presentationController();
    auto topPc = top->presentationController();
    bool removesPresenter = pc->shouldRemovePresentersView();
    auto presenterView = presenter->view();
    for (auto& v : chain) v->setBeingDismissed(true);
    // The presenter's view returns before the animation so that it can be revealed. Until
    // beginAppearanceTransition runs below, the presenter is not visible, so its children are not
    // told that they appear merely because their views reached the window.
    if (removesPresenter)
        restoreViewToSlot(presenterView, pc->presenterViewSlot());

    std::shared_ptr<UIViewControllerAnimatedTransitioning> animator;
    if (auto delegate = first->transitioningDelegate())
        animator = delegate->animationControllerForDismissedController(first);
    // The animation moves the topmost view in its own container, but the animator and the style
    // come from `first`, the lowest member of the chain. Views between the two stay put until the
    // completion removes them.
    auto container = topPc->containerView();
    UIViewControllerContextTransitioning::Parts parts;
    parts.containerView = container;
    parts.fromViewController = top;
    parts.toViewController = presenter;
    parts.fromView = top->view();
    parts.toView = removesPresenter ? presenterView : nullptr;
    parts.animated = animated;
    parts.interactive = false;
    parts.presentationStyle = pc->presentationStyle();
    parts.initialFrameOfFrom = top->view()->frame();
    parts.finalFrameOfTo = presenterView->frame();
    auto context = std::make_shared<UIViewControllerContextTransitioning>(parts);
    auto runner =
        std::make_shared<uikit_transition::Runner>(context, animator, nullptr, UIModalTransitionDuration);
    // Kept on the first member's presentation controller, where
    // finishRunningPresentationTransitions and a repeated dismissal look for it.
    pc->setRunningTransition(runner);
    for (auto& v : chain) v->setTransitionCoordinator(runner->coordinator());
    presenter->setTransitionCoordinator(runner->coordinator());

    // Goes from the top down. A member that is already hidden by a full-screen controller above it
    // is not visible, so its call does nothing.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->beginAppearanceTransition(false, animated);
    if (removesPresenter)
        presenter->beginAppearanceTransition(true, animated);

    std::weak_ptr<UIViewController> weakPresenter = presenter;
    std::vector<std::weak_ptr<UIViewController>> weakChain(chain.begin(), chain.end());
    std::weak_ptr<UIPresentationController> weakPc = pc;
    runner->setCompletion([weakPresenter, weakChain, weakPc, presenterView, removesPresenter,
                           completion = std::move(completion)](bool completed) {
        auto presenter = weakPresenter.lock();
        auto pc = weakPc.lock();
        std::vector<UIViewControllerPtr> chain;
        for (auto& weak : weakChain) {
            if (auto v = weak.lock())
                chain.push_back(v);
        }
        if (!presenter || !pc || chain.size() != weakChain.size())
            return;
        pc->setRunningTransition(nullptr);
        for (auto& v : chain) v->setTransitionCoordinator(nullptr);
        presenter->setTransitionCoordinator(nullptr);
        for (auto& v : chain) v->setBeingDismissed(false);
        auto& slot = pc->presenterViewSlot();
        if (!completed) {
            // After a cancelled dismissal the presenter, still Appearing, is sent back through
            // disappearance and its view leaves the window again. Its slot is kept for the next
            // dismissal.
            if (removesPresenter) {
                presenter->beginAppearanceTransition(false, false);
                presenter->endAppearanceTransition();
                takeViewFromSlot(presenterView, slot);
            }
            for (auto& v : chain) {
                v->beginAppearanceTransition(true, false);
                v->endAppearanceTransition();
            }
            return;
        }
        // The presenter's view goes back first: a custom animation may have put it in a
        // container about to go, and leaving the window on the way would tell the
        // controllers under it that they disappeared when they only move.
        if (removesPresenter)
            restoreViewToSlot(presenterView, slot);
        // Clearing a presented link may drop the last owning reference to the controller above;
        // the strong references in `chain` keep each one alive until its endAppearanceTransition
        // below.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            auto& v = *it;
            auto vpc = v->presentationControllerIfLoaded();
            if (auto view = v->viewIfLoaded())
                view->removeFromSuperview();
            if (vpc) {
                if (auto c = vpc->containerView())
                    c->removeFromSuperview();
                vpc->setContainerView(nullptr);
            }
            v->setPresentedViewController(nullptr);
            v->setPresentingViewControllerLink(nullptr);
        }
        presenter->setPresentedViewController(nullptr);
        // Forgets the old superview and index, so that nothing can put the view back there after
        // the presentation is over.
        slot = {};
        presenterView->setAlpha(1);
        // Sent once all links are cut, so a viewDidDisappear override already finds its presented
        // controller gone. The presenter's viewDidAppear follows, and the caller's completion
        // comes last.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->endAppearanceTransition();
        if (removesPresenter)
            presenter->endAppearanceTransition();
        if (completion)
            completion();
    });
    runner->start();
}

// ---- Bars and items ------------------------------------------------------------------

std::shared_ptr<UINavigationItem> UIViewController::navigationItem() {
    if (!navigationItem_) {
        navigationItem_ = std::make_shared<UINavigationItem>(title_);
        navigationItem_->setViewController(self<UIViewController>());
    }
    return navigationItem_;
}

std::shared_ptr<UITabBarItem> UIViewController::tabBarItem() {
    if (!tabBarItem_) {
        tabBarItem_ = UITabBarItem::create();
        tabBarItem_->setTitle(title_);
    }
    return tabBarItem_;
}

void UIViewController::setTabBarItem(std::shared_ptr<UITabBarItem> item) {
    // The new item keeps its own title; title_ is not copied into it, though a later setTitle
    // changes it. After null, the next call to tabBarItem() makes a new item.
    tabBarItem_ = std::move(item);
    if (auto parent = parentViewController())
        parent->childTabBarItemDidChange(self<UIViewController>());
}

void UIViewController::setAdditionalSafeAreaInsets(const UIEdgeInsets& insets) {
    additionalSafeAreaInsets_ = insets;
    applySafeAreaInsetsToView();
}

void UIViewController::setContainerSafeAreaInsets(const UIEdgeInsets& insets) {
    containerSafeAreaInsets_ = insets;
    applySafeAreaInsetsToView();
}

// The container's share and the controller's own are stored apart and added here, so replacing one
// never loses the other: 44 for a bar plus 10 additional gives 54. Without a view the values just
// wait for setView.
void UIViewController::applySafeAreaInsetsToView() {
    if (!view_)
        return;
    UIEdgeInsets total{containerSafeAreaInsets_.top + additionalSafeAreaInsets_.top,
                       containerSafeAreaInsets_.left + additionalSafeAreaInsets_.left,
                       containerSafeAreaInsets_.bottom + additionalSafeAreaInsets_.bottom,
                       containerSafeAreaInsets_.right + additionalSafeAreaInsets_.right};
    // A container may pass the same insets in every layout pass; an unchanged total leaves the
    // view alone.
    if (view_->additionalSafeAreaInsets() != total)
        view_->setAdditionalSafeAreaInsets(total);
}

// ---- Status bar, orientation ---------------------------------------------------------

void UIViewController::setNeedsStatusBarAppearanceUpdate() {
    ++statusBarUpdates_;
}

UIInterfaceOrientationMask UIViewController::supportedInterfaceOrientations() const {
    // On a pad the mask is 2+4+8+16 = 30; on other devices the upside-down bit (4) is left out,
    // giving 26.
    return PlatformSettings::current().idiom == UIUserInterfaceIdiom::Pad
               ? UIInterfaceOrientationMaskAll
               : UIInterfaceOrientationMaskAllButUpsideDown;
}

// ---- Traits --------------------------------------------------------------------------

void UIViewController::setOverrideUserInterfaceStyle(UIUserInterfaceStyle style) {
    // Taken before the override changes, as the effective style is what gets compared. Setting
    // Dark where the controller was already dark through its surroundings sends no
    // traitCollectionDidChange.
    auto previous = traitCollection().userInterfaceStyle();
    overrideUserInterfaceStyle_ = style;
    if (view_)
        view_->setOverrideUserInterfaceStyle(style);
    notifyTraitChange(previous);
}

void UIViewController::notifyTraitChange(UIUserInterfaceStyle previous) {
    auto now = traitCollection();
    if (now.userInterfaceStyle() != previous)
        traitCollectionDidChange(UITraitCollection(previous));
}

UITraitCollection UIViewController::traitCollection() const {
    // Once loaded, the view answers alone, since setView and setOverrideUserInterfaceStyle pass
    // the override on to it. The steps below serve a controller without a view: its override, then
    // its parent, then its presenter, then the current traits.
    if (view_)
        return view_->traitCollection();
    if (overrideUserInterfaceStyle_ != UIUserInterfaceStyle::Unspecified) {
        return UITraitCollection(overrideUserInterfaceStyle_, UIScreen::mainScreen()->scale());
    }
    if (auto parent = parentViewController())
        return parent->traitCollection();
    if (auto presenting = presenting_.lock())
        return presenting->traitCollection();
    return UITraitCollection::currentTraitCollection();
}

std::shared_ptr<UIWindow> UIViewController::viewWindow() const {
    // Never loads the view; an unloaded view, or one outside any window, gives null.
    if (!view_)
        return nullptr;
    return std::dynamic_pointer_cast<UIWindow>(view_->window());
}
