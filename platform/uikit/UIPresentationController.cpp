/*
 * Works out the style in force for a presentation and plays the user's swipe on a sheet. The swipe
 * passes a row of checks, then the delegate's veto, and only then starts the dismissal, whose
 * completion block reports the end. Both controllers and the delegate are held weakly, so each use
 * locks them first and copes with nil.
 */
#include "platform/uikit/UIPresentationController.h"

#include "platform/uikit/UIKitTransitionInternal.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"

namespace {

// The presented controller or a controller it shows refuses to be swiped away.
bool refusesSwipe(const std::shared_ptr<UIViewController>& vc) {
    if (!vc)
        return false;
    if (vc->isModalInPresentation())
        return true;
    // Goes down through the children that each container names for appearance forwarding, and
    // stops at the first refusal at any depth.
    for (auto& child : vc->childViewControllersForAppearanceForwarding()) {
        if (refusesSwipe(child))
            return true;
    }
    return false;
}

}  // namespace

UIPresentationController::UIPresentationController(const std::shared_ptr<UIViewController>& presented,
                                                   const std::shared_ptr<UIViewController>& presenting)
    : presented_(presented), presenting_(presenting) {}

std::shared_ptr<UIView> UIPresentationController::presentedView() const {
    auto presented = presented_.lock();
    // Uses viewIfLoaded, so asking for the view does not load it.
    return presented ? presented->viewIfLoaded() : nullptr;
}

UIModalPresentationStyle UIPresentationController::presentationStyle() const {
    auto presented = presented_.lock();
    // Read afresh on each call. With the presented controller gone the answer is FullScreen, which
    // also rules out a swipe.
    auto style = presented ? presented->modalPresentationStyle() : UIModalPresentationStyle::FullScreen;
    if (style == UIModalPresentationStyle::Automatic)
        return UIModalPresentationStyle::PageSheet;
    return style;
}

bool UIPresentationController::shouldRemovePresentersView() const {
    auto style = presentationStyle();
    return style == UIModalPresentationStyle::FullScreen || style == UIModalPresentationStyle::CurrentContext;
}

bool UIPresentationController::simulateSwipeToDismiss() {
    auto presented = presented_.lock();
    auto presenting = presenting_.lock();
    // The presenter must still be presenting this very controller; otherwise a dismissal could hit
    // another presentation.
    if (!presented || !presenting || presenting->presentedViewController() != presented)
        return false;
    if (presented->isBeingPresented() || presented->isBeingDismissed())
        return false;
    auto style = presentationStyle();
    if (style != UIModalPresentationStyle::PageSheet && style != UIModalPresentationStyle::FormSheet)
        return false;
    auto self = this->self<UIPresentationController>();
    auto delegate = delegate_.lock();
    // A modal controller decides first, so the delegate is not asked should-dismiss in that case
    // but still hears of the attempt. Without a delegate, only the controllers can refuse.
    if (refusesSwipe(presented) || (delegate && !delegate->presentationControllerShouldDismiss(self))) {
        if (delegate)
            delegate->presentationControllerDidAttemptToDismiss(self);
        return false;
    }
    if (delegate)
        delegate->presentationControllerWillDismiss(self);
    // The block holds no strong reference, so a pending dismissal does not keep this object alive.
    // The delegate is looked up again at the end, so one set in the meantime is the one that hears
    // didDismiss.
    std::weak_ptr<UIPresentationController> weak = self;
    presenting->dismissViewControllerAnimated(true, [weak] {
        auto pc = weak.lock();
        if (!pc)
            return;
        if (auto delegate = pc->delegate())
            delegate->presentationControllerDidDismiss(pc);
    });
    return true;
}
