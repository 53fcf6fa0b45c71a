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

void eraseAll(std::vector<UIViewControllerPtr>& list, const UIViewControllerPtr& vc) {
    std::erase(list, vc);
}

// Where a queued modal stands: gone (no longer presented), covered by a modal above it,
// or on top (being presented or dismissed counts as on top: the platform finishes that
// transition first).
enum class ModalPlace { Gone, Covered, OnTop };

ModalPlace placeOf(const UIViewControllerPtr& vc) {
    auto root = CVXModalManager::topViewControllerParent(vc);
    if (!root->directPresentingViewController())
        return ModalPlace::Gone;
    auto above = root->presentedViewController();
    if (above && !above->isBeingDismissed() && !std::dynamic_pointer_cast<UISearchController>(above))
        return ModalPlace::Covered;
    return ModalPlace::OnTop;
}

// The controller of a modal transition whose options ask for one; nil otherwise.
template <class Controller>
std::shared_ptr<ScreenAnimationController> modalTransitionFor(
    const std::shared_ptr<const CVXEnterExitAnimation>& options, const std::shared_ptr<RCTHost>& host) {
    if (!options || !options->hasAnimation())
        return nullptr;
    return Controller::create(options, options->elementTransitions, options->sharedElementTransitions,
                              options->maxDuration(), host);
}

std::shared_ptr<const CVXEnterExitAnimation> dismissModalOptionsOf(const UIViewControllerPtr& vc) {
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
        if (!presented || presented->isBeingDismissed())
            break;
        vc = presented;
    }
    return vc;
}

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
    vc->presentationController()->setDelegate(self<CVXModalManager>());
    auto resolved = LayoutProtocol::resolveOptionsWithDefault(vc);
    if (auto transition = modalTransitionFor<ScreenAnimationController>(
            resolved ? resolved->animations->showModal : std::shared_ptr<const CVXEnterExitAnimation>(),
            host_)) {
        showModalTransitionDelegate_ = transition;
        vc->setTransitioningDelegate(transition);
    }
    std::weak_ptr<CVXModalManager> weakSelf = self<CVXModalManager>();
    std::weak_ptr<UIViewController> weakVc = vc;
    top->presentViewController(vc, animated, [weakSelf, weakVc, completion = std::move(completion)] {
        auto self = weakSelf.lock();
        auto vc = weakVc.lock();
        if (!self || !vc)
            return;
        auto root = topViewControllerParent(vc);
        std::erase_if(self->reported_, [&](auto& weak) {
            auto held = weak.lock();
            return !held || held == root;
        });
        if (completion) {
            auto info = LayoutProtocol::layoutInfo(vc);
            completion(info ? info->componentId : std::string());
        }
        self->presentedModals_.push_back(root);
    });
}

void CVXModalManager::dismissModal(const UIViewControllerPtr& vc, bool animated, Completion completion) {
    NSAssertMainThread();
    if (!vc)
        return;
    pendingDismissals_.push_back(vc);
    removePendingNextModalIfOnTop(std::move(completion), animated);
}

void CVXModalManager::removePendingNextModalIfOnTop(Completion completion, bool animated) {
    while (!pendingDismissals_.empty()) {
        auto entry = pendingDismissals_.back();
        switch (placeOf(entry)) {
            case ModalPlace::Gone:
                // Closed meanwhile (swiped away, or with everything else): the request is
                // answered and the next one may be on top now.
                eraseAll(pendingDismissals_, entry);
                if (completion)
                    std::exchange(completion, nullptr)();
                continue;
            case ModalPlace::Covered:
                // Its content goes and it is reported now; it stays queued and closes once
                // it is on top.
                if (auto view = entry->viewIfLoaded())
                    view->removeFromSuperview();
                reportDismissedOnce(entry);
                if (completion)
                    completion();
                return;
            case ModalPlace::OnTop:
                break;
        }
        if (auto transition =
                modalTransitionFor<ScreenReversedAnimationController>(dismissModalOptionsOf(entry), host_)) {
            dismissModalTransitionDelegate_ = transition;
            topViewControllerParent(entry)->setTransitioningDelegate(transition);
        }
        dismissSearchController(entry);
        std::weak_ptr<CVXModalManager> weakSelf = self<CVXModalManager>();
        std::weak_ptr<UIViewController> weakEntry = entry;
        entry->dismissViewControllerAnimated(animated,
                                             [weakSelf, weakEntry, completion = std::move(completion)] {
                                                 auto self = weakSelf.lock();
                                                 auto entry = weakEntry.lock();
                                                 if (!self || !entry)
                                                     return;
                                                 eraseAll(self->pendingDismissals_, entry);
                                                 self->reportDismissedOnce(entry);
                                                 if (completion)
                                                     completion();
                                                 self->removePendingNextModalIfOnTop(nullptr, false);
                                             });
        return;
    }
}

void CVXModalManager::dismissAllModalsAnimated(bool animated, Completion completion) {
    NSAssertMainThread();
    auto root = rootViewController();
    if (!root || !root->presentedViewController()) {
        if (completion)
            completion();
        return;
    }
    auto presented = root->presentedViewController();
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
    for (auto& pending : pendingDismissals_) reported_.push_back(topViewControllerParent(pending));
    pendingDismissals_.clear();
    presentedModals_.clear();
    root->dismissViewControllerAnimated(animated, std::move(completion));
}

void CVXModalManager::reset() {
    NSAssertMainThread();
    presentedModals_.clear();
    pendingDismissals_.clear();
    reported_.clear();
}

void CVXModalManager::dismissedModal(const UIViewControllerPtr& vc) {
    eraseAll(presentedModals_, LayoutProtocol::topMostViewController(vc));
    if (eventHandler_)
        eventHandler_->dismissedModal(LayoutProtocol::presentedComponentViewController(vc));
}

bool CVXModalManager::wasReported(const UIViewControllerPtr& vc) const {
    auto root = topViewControllerParent(vc);
    return std::any_of(reported_.begin(), reported_.end(), [&](auto& weak) { return weak.lock() == root; });
}

void CVXModalManager::reportDismissedOnce(const UIViewControllerPtr& vc) {
    std::erase_if(reported_, [](auto& weak) { return weak.expired(); });
    if (wasReported(vc))
        return;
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
    eraseAll(pendingDismissals_, presented);
    reportDismissedOnce(presented);
    // A modal queued below the one swiped away may be on top now.
    removePendingNextModalIfOnTop(nullptr, false);
}

void CVXModalManager::presentationControllerDidAttemptToDismiss(
    const std::shared_ptr<UIPresentationController>& pc) {
    auto presented = pc ? pc->presentedViewController() : nullptr;
    if (presented && eventHandler_)
        eventHandler_->attemptedToDismissModal(LayoutProtocol::presentedComponentViewController(presented));
}
