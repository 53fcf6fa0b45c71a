// Replacing the centre screen while the open drawer closes over it, or while the centre
// slides off and comes back.
#include "navigation/sidemenu/KXDrawerController.h"

namespace {

// Single precision, as the other drawer timings.
constexpr double kDrawerFullCloseReturnDelay = 0.1f;

}  // namespace

// Returns true when the centre really changed. The new screen has then been told that it will
// appear, and the caller owes it finishCenterSwap once the animation ends. With the same screen
// nothing is begun, so the result is false and there is nothing to finish.
bool KXDrawerController::swapCenterUnderDrawer(const UIViewControllerPtr& center) {
    if (center == center_)
        return false;
    // Holds the outgoing screen until its transition has ended, after setCenterViewController has
    // replaced center_.
    auto old = center_;
    // The animated replacement skips the old centre's transitions; it still leaves the
    // screen now.
    if (old)
        old->beginAppearanceTransition(false, false);
    setCenterViewController(center, true);
    if (old)
        old->endAppearanceTransition();
    if (center)
        center->beginAppearanceTransition(true, true);
    return true;
}

// Second half of swapCenterUnderDrawer: ends the appearance it began and sends the didMove call
// that setCenterViewController leaves out when its animated flag is true. A null centre began
// nothing.
void KXDrawerController::finishCenterSwap(const UIViewControllerPtr& center) {
    if (!center)
        return;
    center->endAppearanceTransition();
    center->didMoveToParentViewController(self<UIViewController>());
}

void KXDrawerController::setCenterViewControllerWithCloseAnimation(const UIViewControllerPtr& center,
                                                                   bool animated, Completion completion) {
    if (openSide_ == KXDrawerSideNone || !animated) {
        setCenterViewController(center, false);
        if (completion)
            completion(true);
        return;
    }
    updateDrawerVisualState(openSide_, 1);
    // The swap comes before the close so that the new screen is the one seen sliding back. If the
    // close is refused because another animation runs, its completion still gets false, and the
    // swap is finished there.
    bool swapped = swapCenterUnderDrawer(center);
    std::weak_ptr<KXDrawerController> weak = self<KXDrawerController>();
    closeDrawerAnimated(true, [weak, center, swapped, completion](bool finished) {
        if (auto self = weak.lock(); self && swapped)
            self->finishCenterSwap(center);
        if (completion)
            completion(finished);
    });
}

void KXDrawerController::setCenterViewControllerWithFullCloseAnimation(const UIViewControllerPtr& center,
                                                                       bool animated, Completion completion) {
    if (openSide_ == KXDrawerSideNone || !animated) {
        setCenterViewController(center, false);
        if (openSide_ != KXDrawerSideNone)
            closeDrawerAnimated(animated, std::move(completion));
        else if (completion)
            completion(true);
        return;
    }
    // This method runs its own two animations instead of closeDrawerAnimated, so it raises the
    // flag itself; opens and closes are refused until the last step clears it.
    setAnimatingDrawer(true);
    KXDrawerSide side = openSide_;
    auto drawer = sideDrawerViewControllerForSide(side);
    CGRect rest = childContainer_->bounds();
    // With a 320-point container and the left drawer open at 280, the centre travels the last 40
    // points to 320, then the full 320 back. A right drawer sends it to -320.
    double offscreen = side == KXDrawerSideLeft ? rest.size.width : -rest.size.width;
    double out = animationDurationForDistance(offscreen - centerContainer_->frame().origin.x, sideVelocity());
    double back = animationDurationForDistance(rest.size.width, sideVelocity());
    std::weak_ptr<KXDrawerController> weak = self<KXDrawerController>();
    UIView::animateWithDuration(
        out, 0, 0,
        [weak, drawer, offscreen, rest] {
            auto self = weak.lock();
            if (!self)
                return;
            CGRect frame = self->centerContainer_->frame();
            frame.origin.x = offscreen;
            self->centerContainer_->setFrame(frame);
            // With the centre leaving the screen, the drawer is widened to fill the whole
            // container. The last step gives it back its normal frame.
            if (drawer)
                drawer->view()->setFrame(rest);
        },
        [weak, side, drawer, center, rest, back, completion](bool) {
            auto self = weak.lock();
            if (!self)
                return;
            // The container is now wholly outside, so the screens change out of sight and the new
            // one rides in with it.
            bool swapped = self->swapCenterUnderDrawer(center);
            if (drawer)
                drawer->beginAppearanceTransition(false, true);
            UIView::animateWithDuration(
                back, kDrawerFullCloseReturnDelay, 0,
                [weak, rest] {
                    if (auto self = weak.lock())
                        self->centerContainer_->setFrame(rest);
                },
                [weak, side, drawer, center, swapped, completion](bool finished) {
                    auto self = weak.lock();
                    if (!self)
                        return;
                    if (drawer) {
                        drawer->view()->setFrame(self->visibleDrawerFrame(side));
                        drawer->endAppearanceTransition();
                    }
                    if (swapped)
                        self->finishCenterSwap(center);
                    // setOpenSide hides the drawers, and the flag is cleared before the completion
                    // so that the completion may start another animation. If it does,
                    // runSettledBlock keeps its block waiting.
                    self->resetDrawerVisualState(side);
                    self->setOpenSide(KXDrawerSideNone);
                    self->setAnimatingDrawer(false);
                    if (completion)
                        completion(finished);
                    self->runSettledBlock();
                });
        });
}
