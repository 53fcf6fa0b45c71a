/*
 * Shows and dismisses modals over the main window's root and reports their departure to the event
 * handler. The chain of presented controllers is the truth about what is on screen; the lists add
 * which modals were shown, which dismissals are asked for and which departures are already
 * reported. A dismissal depends on where the modal stands: one on top goes directly and then lets
 * the queue continue, a covered one takes those above it down and puts them back. Modals are
 * compared by their outermost parent, since that is the controller the platform presents.
 */
#include "navigation/modals/CVXModalManager.h"

#include <algorithm>

#include "navigation/animations/ScreenAnimationController.h"
#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/modals/CVXModalManagerEventHandler.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSThread.h"
#include "platform/uikit/UISearchController.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

namespace {

// Removes every equal entry, so a modal whose dismissal was requested twice leaves the queue in
// one go.
void eraseAll(std::vector<UIViewControllerPtr>& list, const UIViewControllerPtr& vc) {
    std::erase(list, vc);
}

// Where a queued modal stands: gone (no longer presented), covered by a modal above it,
// or on top (being presented or dismissed counts as on top: the platform finishes that
// transition first).
enum class ModalPlace { Gone, Covered, OnTop };

// With root > A > B, A is covered and B on top. Once B is being dismissed, A counts as on top.
ModalPlace placeOf(const UIViewControllerPtr& vc) {
    auto root = CVXModalManager::topViewControllerParent(vc);
    if (!root->directPresentingViewController())
        return ModalPlace::Gone;
    // A search controller does not cover its modal; dismissOnTop closes it first.
    auto above = root->presentedViewController();
    if (above && !above->isBeingDismissed() && !std::dynamic_pointer_cast<UISearchController>(above))
        return ModalPlace::Covered;
    return ModalPlace::OnTop;
}

// The controller of a modal transition whose options ask for one; nil otherwise.
template <class Controller>
std::shared_ptr<ScreenAnimationController> modalTransitionFor(
    const std::shared_ptr<const CVXEnterExitAnimation>& options, const std::shared_ptr<RCTHost>& host) {
    // With null the callers leave the transitioning delegate as it is, so no animation of ours is
    // installed.
    if (!options || !options->hasAnimation())
        return nullptr;
    return Controller::create(options, options->elementTransitions, options->sharedElementTransitions,
                              options->maxDuration(), host);
}

std::shared_ptr<const CVXEnterExitAnimation> dismissModalOptionsOf(const UIViewControllerPtr& vc) {
    // Null for a controller that does not adopt the layout protocol, which then counts as having
    // no dismissal animation.
    auto options = LayoutProtocol::resolveOptionsWithDefault(vc);
    return options ? options->animations->dismissModal : std::shared_ptr<const CVXEnterExitAnimation>();
}

}  // namespace

CVXModalManager::CVXModalManager(std::shared_ptr<RCTHost> host,
                                 std::shared_ptr<CVXModalManagerEventHandler> eventHandler,
                                 std::shared_ptr<UIWindow> mainWindow)
    : host_(std::move(host)), eventHandler_(std::move(eventHandler)), mainWindow_(std::move(mainWindow)) {}

UIViewControllerPtr CVXModalManager::rootViewController() const {
    return mainWindow_ ? mainWindow_->rootViewController() : nullptr;
}

UIViewControllerPtr CVXModalManager::topPresentedVC() const {
    auto vc = rootViewController();
    while (vc) {
        auto presented = vc->presentedViewController();
        // Nothing can be presented reliably from a modal that is leaving, so the walk stops below
        // it: root > A > B with B being dismissed answers A. Null only without a window or a root.
        if (!presented || presented->isBeingDismissed())
            break;
        vc = presented;
    }
    return vc;
}

// Follows parents and never crosses a presentation, so a screen inside a modal stack leads to that
// stack. The argument must not be null.
UIViewControllerPtr CVXModalManager::topViewControllerParent(const UIViewControllerPtr& vc) {
    auto root = vc;
    while (auto parent = root->parentViewController()) root = parent;
    return root;
}

void CVXModalManager::showModal(const UIViewControllerPtr& vc, bool animated, ShowCompletion completion) {
    NSAssertMainThread();
    if (!vc)
        NSException::raise("ShowUnknownModal", "showModal called with nil viewController");
    auto top = topPresentedVC();
    if (!top)
        return;  // nothing to present from: the completion goes unanswered
    // Makes the manager hear of modals closed by a gesture, which do not pass through
    // dismissModal.
    vc->presentationController()->setDelegate(self<CVXModalManager>());
    auto resolved = LayoutProtocol::resolveOptionsWithDefault(vc);
    if (auto transition = modalTransitionFor<ScreenAnimationController>(
            resolved ? resolved->animations->showModal : std::shared_ptr<const CVXEnterExitAnimation>(),
            host_)) {
        // The member keeps the transition alive after this call, until a later animated showModal
        // replaces it.
        showModalTransitionDelegate_ = transition;
        vc->setTransitioningDelegate(transition);
    }
    std::weak_ptr<CVXModalManager> weakSelf = self<CVXModalManager>();
    std::weak_ptr<UIViewController> weakVc = vc;
    // Manager and modal are held weakly, so a pending presentation keeps neither alive; if either
    // is gone, the completion is not called.
    top->presentViewController(vc, animated, [weakSelf, weakVc, completion = std::move(completion)] {
        auto self = weakSelf.lock();
        auto vc = weakVc.lock();
        if (!self || !vc)
            return;
        auto root = topViewControllerParent(vc);
        // A modal shown again must be reportable again, so its old mark goes, along with marks of
        // controllers that no longer exist.
        std::erase_if(self->reported_, [&](auto& weak) {
            auto held = weak.lock();
            return !held || held == root;
        });
        if (completion) {
            auto info = LayoutProtocol::layoutInfo(vc);
            completion(info ? info->componentId : std::string());
        }
        // A modal joins the list only when its presentation has finished, after the completion has
        // run.
        self->presentedModals_.push_back(root);
    });
}

void CVXModalManager::dismissModal(const UIViewControllerPtr& vc, bool animated, Completion completion) {
    NSAssertMainThread();
    if (!vc)
        return;
    switch (placeOf(vc)) {
        case ModalPlace::Gone:
            // Closed meanwhile (swiped away, or with everything else): answered at once.
            break;
        case ModalPlace::Covered:
            // A covered modal is not queued, and it goes without animation whatever the caller
            // asked.
            return dismissCovered(vc, std::move(completion));
        case ModalPlace::OnTop:
            // Queued before the dismissal starts, so that serveQueue can take it up again if the
            // modal is still there later; the dismissal's completion removes it.
            pendingDismissals_.push_back(vc);
            return dismissOnTop(vc, animated, std::move(completion));
    }
    // Only the Gone case gets here, as the other two hand the completion on.
    if (completion)
        completion();
}

void CVXModalManager::serveQueue() {
    // Entries whose modal left by another route need no dismissal, and dismissOnTop relies on the
    // modal still having a presenter.
    std::erase_if(pendingDismissals_, [](auto& entry) { return placeOf(entry) == ModalPlace::Gone; });
    // The latest request first; one whose modal is already on its way out waits for it.
    for (auto it = pendingDismissals_.rbegin(); it != pendingDismissals_.rend(); ++it) {
        // A copy, because a dismissal may change the queue and with it the element the iterator
        // points to.
        auto entry = *it;
        // Covered entries are skipped but stay queued for a later call.
        if (placeOf(entry) != ModalPlace::OnTop)
            continue;
        // The completion of the dismissal under way calls serveQueue again, so nothing is lost by
        // stopping.
        if (topViewControllerParent(entry)->isBeingDismissed())
            return;
        // One dismissal per call; its completion serves the next. The queue holds controllers
        // only, so there is no completion to pass.
        return dismissOnTop(entry, false, nullptr);
    }
}

// The entry must be on top according to placeOf: its root's presenter is used below without a null
// test.
void CVXModalManager::dismissOnTop(const UIViewControllerPtr& entry, bool animated, Completion completion) {
    auto root = topViewControllerParent(entry);
    if (auto transition =
            modalTransitionFor<ScreenReversedAnimationController>(dismissModalOptionsOf(entry), host_)) {
        dismissModalTransitionDelegate_ = transition;
        root->setTransitioningDelegate(transition);
    }
    dismissSearchController(entry);
    std::weak_ptr<CVXModalManager> weakSelf = self<CVXModalManager>();
    std::weak_ptr<UIViewController> weakEntry = entry;
    // The presenter is asked, not the modal: a controller that presents something itself would
    // dismiss that instead of going away.
    root->directPresentingViewController()->dismissViewControllerAnimated(
        animated, [weakSelf, weakEntry, completion = std::move(completion)] {
            auto self = weakSelf.lock();
            auto entry = weakEntry.lock();
            if (!self || !entry)
                return;
            // Removed before serveQueue runs, so the same entry is not served twice. The event
            // handler hears of the dismissal before the caller's completion.
            eraseAll(self->pendingDismissals_, entry);
            self->reportDismissedOnce(entry);
            if (completion)
                completion();
            self->serveQueue();
        });
}

void CVXModalManager::dismissCovered(const UIViewControllerPtr& vc, Completion completion) {
    // The platform dismisses a modal with everything above it: those not asked to go are
    // presented again, at once, in their order, so that the one dismissed is gone for good.
    auto root = topViewControllerParent(vc);
    // Collected now, because the dismissal breaks these links, and held strongly so that the
    // modals survive until they return. For root > A > B > C, dismissing A records {B, C}.
    std::vector<UIViewControllerPtr> above;
    for (auto up = root->presentedViewController(); up; up = up->presentedViewController())
        above.push_back(up);
    // A custom transition has no place here: the modal must go at once so that the ones above can
    // return.
    root->setTransitioningDelegate(nullptr);
    std::weak_ptr<CVXModalManager> weakSelf = self<CVXModalManager>();
    std::weak_ptr<UIViewController> weakRoot = root;
    root->directPresentingViewController()->dismissViewControllerAnimated(
        false, [weakSelf, weakRoot, above, completion = std::move(completion)] {
            auto self = weakSelf.lock();
            auto root = weakRoot.lock();
            if (!self || !root)
                return;
            self->reportDismissedOnce(root);
            for (const auto& modal : above) {
                // Gone with a dismissal of its own meanwhile, or reported already.
                if (modal->directPresentingViewController() || self->wasReported(modal))
                    continue;
                // Asked anew for each modal, since the last one put back is now the top: B is
                // presented from the root, then C from B.
                auto top = self->topPresentedVC();
                if (!top)
                    break;
                // Taken off so that the modal returns without its show transition, then restored
                // so that its own later dismissal can still use it.
                auto transition = modal->transitioningDelegate();
                modal->setTransitioningDelegate(nullptr);
                top->presentViewController(modal, false, nullptr);
                modal->setTransitioningDelegate(transition);
            }
            if (completion)
                completion();
        });
}

void CVXModalManager::dismissAllModalsAnimated(bool animated, Completion completion) {
    NSAssertMainThread();
    auto root = rootViewController();
    // With nothing presented there is nothing to report, and the completion is answered at once.
    if (!root || !root->presentedViewController()) {
        if (completion)
            completion();
        return;
    }
    auto presented = root->presentedViewController();
    // The lowest modal's options choose the animation for the whole chain, as it is the one the
    // root dismisses.
    if (auto transition =
            modalTransitionFor<ScreenAnimationController>(dismissModalOptionsOf(presented), host_)) {
        dismissModalTransitionDelegate_ = transition;
        presented->setTransitioningDelegate(transition);
    }
    // Reported before the dismissal starts, so that the scripts hear of it before a
    // dismissal without animation has completed.
    if (eventHandler_)
        eventHandler_->dismissedMultipleModals(presentedModals_);
    // Dismissals still under way must not report these modals again.
    for (auto& modal : presentedModals_) reported_.push_back(modal);
    // Queued entries may be screens inside a modal, so each is turned into its outermost parent,
    // the form wasReported compares.
    for (auto& pending : pendingDismissals_) reported_.push_back(topViewControllerParent(pending));
    pendingDismissals_.clear();
    // Cleared only after the event and the marks above have read the lists.
    presentedModals_.clear();
    root->dismissViewControllerAnimated(animated, std::move(completion));
}

// Tells the modals that they disappear without dismissing them; the manager's lists stay as they
// are.
void CVXModalManager::modalsWillGoWithRoot() {
    NSAssertMainThread();
    auto root = rootViewController();
    std::vector<UIViewControllerPtr> chain;
    for (auto vc = root ? root->presentedViewController() : nullptr; vc; vc = vc->presentedViewController())
        chain.push_back(vc);
    // From the top down: with root > A > B, B disappears before A. Each begin needs its end for
    // the disappearance to complete.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->beginAppearanceTransition(false, false);
        (*it)->endAppearanceTransition();
    }
}

// Drops the modals and all bookkeeping about them without sending an event from here.
void CVXModalManager::removeModalsOfRoot() {
    NSAssertMainThread();
    auto root = rootViewController();
    if (auto first = root ? root->presentedViewController() : nullptr) {
        // Without a custom transition the platform takes them away at once.
        for (auto vc = first; vc; vc = vc->presentedViewController()) vc->setTransitioningDelegate(nullptr);
        root->dismissViewControllerAnimated(false, nullptr);
    }
    presentedModals_.clear();
    pendingDismissals_.clear();
    reported_.clear();
}

void CVXModalManager::dismissedModal(const UIViewControllerPtr& vc) {
    // The list holds outermost parents, while the event below carries the component shown inside
    // the modal.
    eraseAll(presentedModals_, LayoutProtocol::topMostViewController(vc));
    if (eventHandler_)
        eventHandler_->dismissedModal(LayoutProtocol::presentedComponentViewController(vc));
}

bool CVXModalManager::wasReported(const UIViewControllerPtr& vc) const {
    auto root = topViewControllerParent(vc);
    // An expired entry locks to null and so never equals the root, which is not null.
    return std::any_of(reported_.begin(), reported_.end(), [&](auto& weak) { return weak.lock() == root; });
}

void CVXModalManager::reportDismissedOnce(const UIViewControllerPtr& vc) {
    std::erase_if(reported_, [](auto& weak) { return weak.expired(); });
    if (wasReported(vc))
        return;
    // Marked before the event goes out, so a handler that leads back here does not cause a second
    // report.
    reported_.push_back(topViewControllerParent(vc));
    dismissedModal(vc);
}

void CVXModalManager::dismissSearchController(const UIViewControllerPtr& vc) {
    if (std::dynamic_pointer_cast<UISearchController>(vc->presentedViewController()))
        vc->dismissViewControllerAnimated(false, nullptr);
}

void CVXModalManager::presentationControllerDidDismiss(const std::shared_ptr<UIPresentationController>& pc) {
    auto presented = pc ? pc->presentedViewController() : nullptr;
    if (!presented)
        return;
    // Removes entries queued under the presented controller itself; one queued as a screen inside
    // it is dropped by serveQueue as gone.
    eraseAll(pendingDismissals_, presented);
    reportDismissedOnce(presented);
    // A modal queued below the one swiped away may be on top now.
    serveQueue();
}

void CVXModalManager::presentationControllerDidAttemptToDismiss(
    const std::shared_ptr<UIPresentationController>& pc) {
    // The modal stays on screen, so no list changes and only the event goes out.
    auto presented = pc ? pc->presentedViewController() : nullptr;
    if (presented && eventHandler_)
        eventHandler_->attemptedToDismissModal(LayoutProtocol::presentedComponentViewController(presented));
}
