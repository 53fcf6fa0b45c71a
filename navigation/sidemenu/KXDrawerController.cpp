/*
 * Holds a centre screen and two optional side drawers, opened either by pushing the centre
 * container aside or, in mode 1, by sliding the drawer over it. An open or close checks
 * animatingDrawer_, begins the drawer's appearance transition where needed and animates.
 * completeOpening or completeClosing then ends the transition, records openSide_, lowers the flag
 * and calls the completion, after which the waiting settledBlock_ may run. The drag code shares
 * these steps and the same state. A begun transition needs its matching end, so the order of these
 * calls matters.
 */
#include "navigation/sidemenu/KXDrawerController.h"

#include "navigation/sidemenu/UIViewController+KXDrawerController.h"

#include <algorithm>
#include <cmath>

#include "platform/quartz/CAAnimation.h"
#include "platform/quartz/CGPath.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UITapGestureRecognizer.h"

namespace {

// Height in points of the strip at the top; the child container gives up the same amount when the
// strip shows.
constexpr double kDrawerStatusBarHeight = 20;
// Dimming of the centre under a fully open mode 1 drawer. The pan reaches the same value at full
// width, so a drag and an animated open end alike.
constexpr double kDrawerOverlayOpenAlpha = 0.5;

// A drawer scaled about its middle by `factor` along x, then moved by `shift` (half the
// growth, toward the centre screen) so that its outer edge stays at the screen's edge.
// Translating first would scale the shift too and move that edge.
CATransform3D stretchKeepingOuterEdge(double factor, double shift) {
    // A drawer 280 wide scaled by 1.1 grows by 28, 14 on each side of its middle. A shift of 14
    // puts the outer edge back at 0 and the inner one at 308.
    return CATransform3DConcat(CATransform3DMakeScale(factor, 1, 1),
                               CATransform3DMakeTranslation(shift, 0, 0));
}

}  // namespace

std::shared_ptr<KXDrawerCenterContainerView> KXDrawerCenterContainerView::create(CGRect frame) {
    auto view = createShared<KXDrawerCenterContainerView>();
    view->setFrame(frame);
    return view;
}

const std::shared_ptr<UIView>& KXDrawerCenterContainerView::overlayView() {
    // Made on first use, clear and deaf to touches, so the centre screen beneath it still gets its
    // taps.
    if (!overlayView_) {
        overlayView_ = UIView::create(bounds());
        overlayView_->setUserInteractionEnabled(false);
        overlayView_->setAlpha(0);
    }
    return overlayView_;
}

void KXDrawerCenterContainerView::showOverlayView(double alpha) {
    auto overlay = overlayView();
    // Screens added to the container later would lie above the overlay, so it is raised again on
    // each call.
    if (overlay->superview().get() != this)
        addSubview(overlay);
    else
        bringSubviewToFront(overlay);
    overlay->setAlpha(alpha);
}

void KXDrawerCenterContainerView::setFrameWithLayoutAlpha(CGRect frame, double alpha) {
    // Frame and dimming are set together so that one animation block moves both. The overlay
    // starts without a background, so the dimming shows once setCenterOverlayColor has given it
    // one.
    setFrame(frame);
    showOverlayView(alpha);
}

KXDrawerController::KXDrawerController() : shadowColor_(UIColor::blackColor()) {}

std::shared_ptr<KXDrawerController> KXDrawerController::create(const UIViewControllerPtr& center,
                                                               const UIViewControllerPtr& left,
                                                               const UIViewControllerPtr& right) {
    auto drawer = createShared<KXDrawerController>();
    // The children go through the normal setters, which load the view and build the containers. A
    // null controller equals the still empty slot, so its setter returns at once and that place
    // stays empty.
    drawer->setCenterViewController(center);
    drawer->setLeftDrawerViewController(left);
    drawer->setRightDrawerViewController(right);
    return drawer;
}

double KXDrawerController::animationDurationForDistance(double distance, double velocity) {
    double speed = std::fabs(velocity);
    // Written as a negated comparison so that NaN is caught along with zero. A speed or distance
    // that cannot be used gives the shortest duration instead of spreading into the animation.
    if (!(speed > 0) || !std::isfinite(speed) || !std::isfinite(distance))
        return kMinimumAnimationDuration;
    // 280 points at 840 points per second take a third of a second, provided that lies within the
    // two limits. The sign of the distance does not matter.
    return std::clamp(std::fabs(distance) / speed, kMinimumAnimationDuration, kMaximumAnimationDuration);
}

void KXDrawerController::whenDrawerSettles(std::function<void()> block) {
    // Holds a single block: a later call replaces the one waiting, and passing null drops it. When
    // nothing is animating, the new block runs before this returns and an older waiting one is
    // discarded.
    if (!animatingDrawer_) {
        settledBlock_ = nullptr;
        if (block)
            block();
        return;
    }
    settledBlock_ = std::move(block);
}

void KXDrawerController::runSettledBlock() {
    // The completion that ran just before may have started another animation; the block then stays
    // in place for the end of that one.
    if (animatingDrawer_)
        return;
    // Taken out of the member before it runs, so a block that calls whenDrawerSettles can store a
    // successor without having it cleared. A moved-from function has no defined content, hence the
    // explicit reset.
    auto block = std::move(settledBlock_);
    settledBlock_ = nullptr;
    if (block)
        block();
}

// ---- Children ------------------------------------------------------------------------

const std::shared_ptr<UIView>& KXDrawerController::childControllerContainerView() {
    // Created on first use, which also loads the controller's view. With the strip showing in a
    // view 568 high, the container starts at 20 and is 548 high.
    if (!childContainer_) {
        auto view = this->view();
        CGRect frame = view->bounds();
        if (showsStatusBar_) {
            frame.origin.y = kDrawerStatusBarHeight;
            frame.size.height -= kDrawerStatusBarHeight;
        }
        childContainer_ = UIView::create(frame);
        childContainer_->setBackgroundColor(UIColor::clearColor());
        childContainer_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                             UIViewAutoresizingFlexibleHeight);
        view->addSubview(childContainer_);
    }
    return childContainer_;
}

void KXDrawerController::setCenterViewController(const UIViewControllerPtr& center, bool animated) {
    // With animated true this exchanges the views but leaves the appearance calls for both
    // screens, and the new one's didMove, to the caller; swapCenterUnderDrawer and
    // finishCenterSwap supply them. With false everything is sent here. A null centre just empties
    // the place.
    if (center == center_)
        return;
    auto container = childControllerContainerView();
    if (!centerContainer_) {
        centerContainer_ = KXDrawerCenterContainerView::create(container->bounds());
        centerContainer_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                              UIViewAutoresizingFlexibleHeight);
        centerContainer_->setBackgroundColor(UIColor::clearColor());
        // The container's hit test reads its own copies of these two values. Setters made earlier
        // had no container to update, so it takes the current values now.
        centerContainer_->openSide = openSide_;
        centerContainer_->centerInteractionMode = centerInteraction_;
        container->addSubview(centerContainer_);
    }
    // The old screen is told first that it is leaving, then loses its view, then its parent. Its
    // disappearance brackets the view's removal.
    if (auto old = center_) {
        old->willMoveToParentViewController(nullptr);
        if (!animated)
            old->beginAppearanceTransition(false, false);
        old->view()->removeFromSuperview();
        if (!animated)
            old->endAppearanceTransition();
        old->removeFromParentViewController();
    }
    center_ = center;
    if (!center_)
        return;
    addChildViewController(center_);
    auto centerView = center_->view();
    centerView->setFrame(container->bounds());
    centerContainer_->addSubview(centerView);
    // Puts the centre back above the drawers, which must lie beneath it to be uncovered when it is
    // pushed aside.
    container->bringSubviewToFront(centerContainer_);
    centerView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    updateShadowForCenterView();
    if (animated)
        return;
    // Outside a window the screen is not visible yet. viewWillAppear and viewDidAppear pass the
    // appearance on later, so sending it here too would report it twice.
    if (view()->window()) {
        center_->beginAppearanceTransition(true, false);
        center_->endAppearanceTransition();
    }
    center_->didMoveToParentViewController(self<UIViewController>());
}

void KXDrawerController::setDrawerViewController(const UIViewControllerPtr& vc, KXDrawerSide side) {
    // For None the reference names the right slot, but the check below returns before reading or
    // changing it.
    auto& slot = side == KXDrawerSideLeft ? leftDrawer_ : rightDrawer_;
    if (side == KXDrawerSideNone || slot == vc)
        return;
    if (auto old = slot) {
        old->beginAppearanceTransition(false, false);
        old->view()->removeFromSuperview();
        old->endAppearanceTransition();
        old->willMoveToParentViewController(nullptr);
        old->removeFromParentViewController();
    }
    slot = vc;
    if (!vc)
        return;
    auto container = childControllerContainerView();
    addChildViewController(vc);
    auto drawerView = vc->view();
    // Replacing the drawer of the side that is open: the new view goes directly under the centre
    // and is told at once that it appeared. Otherwise it waits hidden at the back and
    // prepareToPresentDrawer reveals it.
    if (openSide_ == side && centerContainer_ && centerContainer_->superview() == container) {
        container->insertSubviewBelowSubview(drawerView, centerContainer_);
        vc->beginAppearanceTransition(true, false);
        vc->endAppearanceTransition();
    } else {
        container->addSubview(drawerView);
        container->sendSubviewToBack(drawerView);
        drawerView->setHidden(true);
    }
    vc->didMoveToParentViewController(self<UIViewController>());
    // The flexible margin faces the centre, so each drawer stays attached to its own edge and
    // keeps its width when the container is resized.
    drawerView->setAutoresizingMask(
        side == KXDrawerSideLeft ? UIViewAutoresizingFlexibleRightMargin | UIViewAutoresizingFlexibleHeight
                                 : UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleHeight);
    drawerView->setFrame(UIViewControllerKXDrawerController::kx_visibleDrawerFrame(*vc));
}

UIViewControllerPtr KXDrawerController::sideDrawerViewControllerForSide(KXDrawerSide side) const {
    // None has no drawer, so this gives null where childViewControllerForSide gives the centre.
    // Callers rely on that null to skip drawer work while closed.
    return side == KXDrawerSideNone ? nullptr : childViewControllerForSide(side);
}

UIViewControllerPtr KXDrawerController::childViewControllerForSide(KXDrawerSide side) const {
    switch (side) {
        case KXDrawerSideNone:
            return center_;
        case KXDrawerSideLeft:
            return leftDrawer_;
        case KXDrawerSideRight:
            return rightDrawer_;
    }
    return nullptr;
}

// ---- Settings ------------------------------------------------------------------------

// A drawer wider than its container would open off the far edge, and a huge one would
// make every open take the longest time; fitting it on read keeps what was stored.
double KXDrawerController::fittedWidth(double width) const {
    double container = 0;
    // Asks for the view only if it is loaded, so that reading a width does not load it; the
    // screen's width stands in until then. A stored 400 reads as 320 in a view 320 wide and as 400
    // again when the view grows to 568.
    if (auto loaded = viewIfLoaded())
        container = loaded->bounds().size.width;
    if (!(container > 0))
        container = UIScreen::mainScreen()->bounds().size.width;
    return container > 0 ? std::min(width, container) : width;
}

double KXDrawerController::maximumDrawerWidthForSide(KXDrawerSide side) const {
    return side == KXDrawerSideLeft ? maximumLeftDrawerWidth() : maximumRightDrawerWidth();
}

bool KXDrawerController::shouldStretchForSide(KXDrawerSide side) const {
    if (side == KXDrawerSideLeft)
        return stretchLeft_;
    if (side == KXDrawerSideRight)
        return stretchRight_;
    return true;
}

void KXDrawerController::setLeftDrawerOpenMode(long mode) {
    // Ignored while this side is open: the close path chooses its animation by the mode, and a
    // change in between would close the drawer by a path other than the one that opened it.
    if (openSide_ != KXDrawerSideLeft)
        leftMode_ = mode;
}

void KXDrawerController::setRightDrawerOpenMode(long mode) {
    if (openSide_ != KXDrawerSideRight)
        rightMode_ = mode;
}

void KXDrawerController::side(KXDrawerSide side, long openMode) {
    if (side == KXDrawerSideRight)
        setRightDrawerOpenMode(openMode);
    else if (side == KXDrawerSideLeft)
        setLeftDrawerOpenMode(openMode);
}

void KXDrawerController::setLeftSideEnabled(bool enabled) {
    leftEnabled_ = enabled;
    // The pan recogniser is attached only while a side is enabled, so a change here may add or
    // remove it.
    updatePanHandlersState();
}

void KXDrawerController::setRightSideEnabled(bool enabled) {
    rightEnabled_ = enabled;
    updatePanHandlersState();
}

void KXDrawerController::setCenterHiddenInteractionMode(long mode) {
    if (mode == centerInteraction_)
        return;
    centerInteraction_ = mode;
    if (centerContainer_)
        centerContainer_->centerInteractionMode = mode;
}

void KXDrawerController::setMaximumDrawerWidth(double width, KXDrawerSide side, bool animated,
                                               Completion completion) {
    // Rejected before anything is stored, since NaN would pass through std::max and end up in the
    // frames. Negative widths become 0 below.
    if (!std::isfinite(width)) {
        if (completion)
            completion(false);
        return;
    }
    width = std::max(width, 0.0);
    auto drawer = sideDrawerViewControllerForSide(side);
    double previous = 0;
    double sign = 1;
    if (side == KXDrawerSideLeft) {
        previous = maximumLeftWidth_;
        maximumLeftWidth_ = width;
    } else if (side == KXDrawerSideRight) {
        previous = maximumRightWidth_;
        maximumRightWidth_ = width;
        sign = -1;
    }
    // Uses the widths as they appear on screen. Going from 280 to 400 in a 320-point view moves
    // the edge by 40 points, not 120, and the duration follows from that.
    double duration =
        animationDurationForDistance(fittedWidth(width) - fittedWidth(previous), sideVelocity());
    if (side != KXDrawerSideNone && side == openSide_) {
        // The member keeps the requested width; the frames below need the fitted one.
        width = fittedWidth(width);
        long mode = getDrawerOpenMode(side);
        std::weak_ptr<KXDrawerController> weak = self<KXDrawerController>();
        UIView::animateWithDuration(
            animated ? duration : 0, 0, 0,
            [weak, side, sign, width, mode, drawer] {
                auto self = weak.lock();
                if (!self)
                    return;
                // In mode 1 the centre stays where it is and the drawer alone changes size.
                // Otherwise the centre's x is the drawer's width, negative for the right side.
                if (mode != 1 && self->centerContainer_) {
                    CGRect frame = self->centerContainer_->frame();
                    frame.origin.x = sign * width;
                    self->centerContainer_->setFrameWithLayoutAlpha(frame, 1);
                }
                if (drawer)
                    drawer->view()->setFrame(self->visibleDrawerFrame(side));
            },
            [completion](bool finished) {
                if (completion)
                    completion(finished);
            });
        return;
    }
    if (drawer)
        drawer->view()->setFrame(visibleDrawerFrame(side));
    if (completion)
        completion(true);
}

// In the child container, which starts below the strip when it shows: only the height
// gives way to it.
CGRect KXDrawerController::visibleDrawerFrame(KXDrawerSide side) {
    CGRect bounds = view()->bounds();
    // A 320 by 568 view with the strip showing gives height 548, and a right drawer 280 wide
    // starts at x 40. A side of None gives CGRectNull.
    if (showsStatusBar_)
        bounds.size.height -= kDrawerStatusBarHeight;
    if (side == KXDrawerSideLeft)
        return CGRectMake(0, bounds.origin.y, maximumLeftDrawerWidth(), bounds.size.height);
    if (side == KXDrawerSideRight) {
        double width = maximumRightDrawerWidth();
        return CGRectMake(bounds.size.width - width, bounds.origin.y, width, bounds.size.height);
    }
    return CGRectNull;
}

double KXDrawerController::visibleLeftDrawerWidth() const {
    if (!centerContainer_)
        return 0;
    // Read from the centre's position, so it is also right in the middle of a drag. A centre moved
    // left shows no left drawer and counts as 0.
    double x = CGRectGetMinX(centerContainer_->frame());
    return x >= 0 ? x : 0;
}

double KXDrawerController::visibleRightDrawerWidth() const {
    if (!centerContainer_ || !childContainer_)
        return 0;
    // A negative x means the centre has moved left; what lies between its right edge and the
    // container's is the visible width.
    if (CGRectGetMinX(centerContainer_->frame()) < 0)
        return childContainer_->bounds().size.width - CGRectGetMaxX(centerContainer_->frame());
    return 0;
}

void KXDrawerController::setShowsShadow(bool shows) {
    showsShadow_ = shows;
    updateShadowForCenterView();
}

void KXDrawerController::setShadowRadius(double radius) {
    shadowRadius_ = radius;
    updateShadowForCenterView();
}

void KXDrawerController::setShadowOpacity(double opacity) {
    shadowOpacity_ = opacity;
    updateShadowForCenterView();
}

void KXDrawerController::setShadowOffset(CGSize offset) {
    shadowOffset_ = offset;
    updateShadowForCenterView();
}

void KXDrawerController::setShadowColor(std::shared_ptr<UIColor> color) {
    shadowColor_ = std::move(color);
    updateShadowForCenterView();
}

void KXDrawerController::setCenterOverlayColor(const std::shared_ptr<UIColor>& color) {
    if (color && centerContainer_)
        centerContainer_->overlayView()->setBackgroundColor(color);
}

void KXDrawerController::updateShadowForCenterView() {
    if (!centerContainer_)
        return;
    auto layer = centerContainer_->layer();
    // Masking must be off, as it would clip the shadow drawn outside the bounds. The path is
    // rebuilt only when its box no longer matches the bounds, so repeated calls are cheap.
    if (showsShadow_) {
        layer->setMasksToBounds(false);
        layer->setShadowRadius(shadowRadius_);
        layer->setShadowOpacity(static_cast<float>(shadowOpacity_));
        layer->setShadowOffset(shadowOffset_);
        layer->setShadowColor(shadowColor_ ? CGColorRef(shadowColor_->CGColor()) : std::nullopt);
        CGRect bounds = centerContainer_->bounds();
        if (!layer->shadowPath() || !CGRectEqualToRect(CGPathGetBoundingBox(layer->shadowPath()), bounds))
            layer->setShadowPath(CGPathCreateWithRect(bounds));
    } else if (layer->shadowPath()) {
        // A path on the layer is the sign that a shadow was applied earlier. Without one the layer
        // is left untouched; with one the values are cleared and masking is turned on.
        layer->setShadowRadius(0);
        layer->setShadowOpacity(0);
        layer->setShadowOffset(CGSizeMake(0, -3));
        layer->setShadowPath(nullptr);
        layer->setMasksToBounds(true);
    }
}

const std::shared_ptr<UIView>& KXDrawerController::dummyStatusBarView() {
    if (!statusBarView_) {
        auto view = this->view();
        // The strip belongs to the controller's own view, above the area that the child container
        // covers, so drawers and centre do not move it.
        statusBarView_ = UIView::create(CGRectMake(0, 0, view->bounds().size.width, kDrawerStatusBarHeight));
        statusBarView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
        statusBarView_->setBackgroundColor(statusBarViewBackgroundColor());
        statusBarView_->setHidden(!showsStatusBar_);
        view->addSubview(statusBarView_);
    }
    return statusBarView_;
}

const std::shared_ptr<UIColor>& KXDrawerController::statusBarViewBackgroundColor() {
    if (!statusBarColor_)
        statusBarColor_ = UIColor::blackColor();
    return statusBarColor_;
}

void KXDrawerController::setStatusBarViewBackgroundColor(std::shared_ptr<UIColor> color) {
    statusBarColor_ = std::move(color);
    // Creates the strip if it does not exist yet, hidden unless it is meant to show.
    dummyStatusBarView()->setBackgroundColor(statusBarColor_);
}

void KXDrawerController::setShowsStatusBarBackgroundView(bool shows) {
    if (shows == showsStatusBar_)
        return;
    showsStatusBar_ = shows;
    CGRect bounds = view()->bounds();
    // The getter creates the container if needed, so childContainer_ can be used directly below.
    // In a view 568 high the container changes between 0 with 568 and 20 with 548.
    CGRect frame = childControllerContainerView()->frame();
    frame.origin.y = shows ? kDrawerStatusBarHeight : 0;
    frame.size.height = bounds.size.height - frame.origin.y;
    childContainer_->setFrame(frame);
    dummyStatusBarView()->setHidden(!shows);
}

// ---- State ---------------------------------------------------------------------------

void KXDrawerController::setOpenSide(KXDrawerSide side) {
    if (side == openSide_)
        return;
    // Recorded before the calls below, since the status bar update asks childViewControllerForSide
    // for the screen that now counts.
    openSide_ = side;
    // The open side is the child a side menu resolves its options through.
    noteDescendantsChanged();
    if (centerContainer_)
        centerContainer_->openSide = side;
    // Closed means both drawers are hidden, so neither is drawn behind the centre. Opening code
    // has to unhide its drawer again.
    if (side == KXDrawerSideNone) {
        if (leftDrawer_)
            leftDrawer_->view()->setHidden(true);
        if (rightDrawer_)
            rightDrawer_->view()->setHidden(true);
    }
    setNeedsStatusBarAppearanceUpdate();
}

void KXDrawerController::setAnimatingDrawer(bool animating) {
    // The flag makes opens and closes refuse, and the view stops taking touches for the same time;
    // both are set here so that they cannot drift apart.
    animatingDrawer_ = animating;
    view()->setUserInteractionEnabled(!animating);
}

void KXDrawerController::updateDrawerVisualState(KXDrawerSide side, double percentVisible) {
    // A block set from outside replaces the built-in stretch entirely and is told about
    // percentages below 1 too.
    if (visualState_) {
        visualState_(*this, side, percentVisible);
        return;
    }
    auto drawer = sideDrawerViewControllerForSide(side);
    // The built-in effect concerns just the part beyond fully open, so a smaller percentage leaves
    // the transform as it is.
    if (!drawer || !shouldStretchForSide(side) || percentVisible < 1)
        return;
    long mode = getDrawerOpenMode(side);
    double factor = mode == 1 ? percentVisible : mode == 0 ? std::min(percentVisible, 1.1) : 1;
    if (mode != 0 && mode != 1)
        return;
    // With the centre dragged to 285 on a width of 280 the factor is about 1.018 and the shift
    // 2.5, so the drawer widens to 285 and leaves no gap. Mode 0 stops growing at 1.1. At exactly
    // 1 the result is the identity.
    double shift = (factor - 1) *
                   (side == KXDrawerSideLeft ? maximumLeftDrawerWidth() / 2 : -maximumRightDrawerWidth() / 2);
    drawer->view()->layer()->setTransform(stretchKeepingOuterEdge(factor, shift));
}

void KXDrawerController::resetDrawerVisualState(KXDrawerSide side) {
    auto drawer = sideDrawerViewControllerForSide(side);
    if (!drawer)
        return;
    auto drawerView = drawer->view();
    // Undoes the built-in stretch and these three properties if a visualState_ block changed them.
    // Frames are set after this, because a view's frame is not reliable under another transform.
    drawerView->setAlpha(1);
    drawerView->layer()->setAnchorPoint(CGPointMake(0.5, 0.5));
    drawerView->layer()->setTransform(CATransform3DIdentity);
}

// ---- Opening ---------------------------------------------------------------------------

void KXDrawerController::openDrawerSide(KXDrawerSide side, bool animated, Completion completion) {
    openDrawerSide(side, animated, side == KXDrawerSideLeft ? velocityLeft_ : velocityRight_, 0,
                   std::move(completion));
}

void KXDrawerController::openDrawerSide(KXDrawerSide side, bool animated, double velocity,
                                        UIViewAnimationOptions options, Completion completion) {
    // A call during an animation is refused, not queued; the caller learns of it through false.
    // whenDrawerSettles is the way to wait.
    if (animatingDrawer_) {
        if (completion)
            completion(false);
        return;
    }
    // Nothing to show: the open side, the dimming and the other drawer stay as they are.
    if (!sideDrawerViewControllerForSide(side)) {
        if (completion)
            completion(false);
        return;
    }
    // An unanimated open passes false and so does not block touches.
    setAnimatingDrawer(animated);
    if (openSide_ != side) {
        // The other side's drawer goes at once, so its screen is told it disappeared.
        if (KXDrawerSide previous = openSide_; previous != KXDrawerSideNone) {
            switchOpenSide(KXDrawerSideNone);
            resetDrawerVisualState(previous);
        }
        // Begins the drawer's appearance, which completeOpening ends. When the side is already
        // open nothing is begun, and completeOpening makes the same comparison before ending
        // anything.
        prepareToPresentDrawer(side, animated);
    }
    if (getDrawerOpenMode(side) == 1)
        openAbove(side, animated, velocity, options, std::move(completion));
    else
        openPushing(side, animated, velocity, options, std::move(completion));
}

void KXDrawerController::prepareToPresentDrawer(KXDrawerSide side, bool animated) {
    auto container = childControllerContainerView();
    auto other = side == KXDrawerSideLeft ? rightDrawer_ : side == KXDrawerSideRight ? leftDrawer_ : nullptr;
    // The opposite drawer is hidden and sent to the back so that it cannot show beside the one
    // being opened.
    if (other) {
        container->sendSubviewToBack(other->view());
        other->view()->setHidden(true);
    }
    auto drawer = sideDrawerViewControllerForSide(side);
    if (!drawer)
        return;
    drawer->view()->setHidden(false);
    // Clears an old stretch before the frame is set.
    resetDrawerVisualState(side);
    drawer->view()->setFrame(UIViewControllerKXDrawerController::kx_visibleDrawerFrame(*drawer));
    drawer->view()->setNeedsLayout();
    // Gives a visualState_ block its starting point; the built-in effect does nothing at 0.
    updateDrawerVisualState(side, 0);
    // Only begins the transition. Whoever calls this has to end it: switchOpenSide at once,
    // completeOpening after the animation, the bounce preview in its completion.
    drawer->beginAppearanceTransition(true, animated);
}

void KXDrawerController::openPushing(KXDrawerSide side, bool animated, double velocity,
                                     UIViewAnimationOptions options, Completion completion) {
    // The centre moves right by the left drawer's width, or left by the right one's, hence the
    // negative target.
    double target = side == KXDrawerSideLeft ? maximumLeftDrawerWidth() : -maximumRightDrawerWidth();
    double duration =
        animated ? animationDurationForDistance(centerContainer_->frame().origin.x - target, velocity) : 0;
    // A recorded starting rectangle means that a drag led here. It is read now and captured,
    // because the pan handler clears it as soon as this call returns.
    bool bounce = !CGRectIsNull(startingPanRect_) && shouldStretchForSide(side);
    sideDrawerViewControllerForSide(side)->view()->setHidden(false);
    std::weak_ptr<KXDrawerController> weak = self<KXDrawerController>();
    UIView::animateWithDuration(
        duration, 0, options,
        [weak, side, target] {
            auto self = weak.lock();
            if (!self)
                return;
            self->setNeedsStatusBarAppearanceUpdate();
            CGRect frame = self->centerContainer_->frame();
            frame.origin.x = target;
            self->centerContainer_->setFrameWithLayoutAlpha(frame, 1);
            self->updateDrawerVisualState(side, 1);
        },
        [weak, side, bounce, completion](bool finished) {
            auto self = weak.lock();
            if (!self)
                return;
            // The bounce starts once the state is settled and before the caller's completion runs.
            // The settled block comes last.
            self->completeOpening(side, finished, [weak, side, bounce, completion](bool done) {
                if (auto self = weak.lock(); self && bounce)
                    self->applyBounce(side);
                if (completion)
                    completion(done);
            });
            self->runSettledBlock();
        });
}

void KXDrawerController::openAbove(KXDrawerSide side, bool animated, double velocity,
                                   UIViewAnimationOptions options, Completion completion) {
    auto drawerView = sideDrawerViewControllerForSide(side)->view();
    double width = maximumDrawerWidthForSide(side);
    double bounds = view()->bounds().size.width;
    CGRect frame = drawerView->frame();
    double target = side == KXDrawerSideLeft ? 0 : bounds - width;
    double start = frame.origin.x;
    // On a fresh open the drawer has just been given its resting frame, so it is moved outside its
    // edge to slide in from there. If this side is already open the slide continues from the
    // current place.
    if (side != openSide_) {
        start = side == KXDrawerSideLeft ? -width : bounds;
        drawerView->setFrame(CGRectMake(start, frame.origin.y, width, frame.size.height));
    }
    setupCenterContentOverlay();
    drawerView->setHidden(false);
    // The centre container normally lies on top; in this mode the drawer has to be above it.
    childContainer_->bringSubviewToFront(drawerView);
    double duration = animated ? animationDurationForDistance(start - target, velocity) : 0;
    std::weak_ptr<KXDrawerController> weak = self<KXDrawerController>();
    UIView::animateWithDuration(
        duration, 0, options,
        [weak, side, target, width, frame, drawerView] {
            auto self = weak.lock();
            if (!self)
                return;
            self->setNeedsStatusBarAppearanceUpdate();
            drawerView->setFrame(CGRectMake(target, frame.origin.y, width, frame.size.height));
            self->overlay_->setAlpha(kDrawerOverlayOpenAlpha);
            self->updateDrawerVisualState(side, 1);
        },
        [weak, side, completion](bool finished) {
            auto self = weak.lock();
            if (!self)
                return;
            self->completeOpening(side, finished, completion);
            self->runSettledBlock();
        });
}

void KXDrawerController::setupCenterContentOverlay() {
    if (!overlay_) {
        overlay_ = UIView::create();
        overlay_->setBackgroundColor(UIColor::blackColor());
        // Takes touches, unlike the container's own overlayView_, so a tap that reaches it closes
        // the drawer. The handler is weak because the controller owns this view.
        overlay_->setUserInteractionEnabled(true);
        std::weak_ptr<KXDrawerController> weak = self<KXDrawerController>();
        overlay_->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([weak](UIGestureRecognizer&) {
            if (auto self = weak.lock())
                self->closeDrawerAnimated(true);
        }));
    }
    overlay_->setFrame(centerContainer_->bounds());
    centerContainer_->addSubview(overlay_);
    centerContainer_->bringSubviewToFront(overlay_);
    // Starts clear so that the animation that follows can fade the dimming in.
    overlay_->setAlpha(0);
}

void KXDrawerController::completeOpening(KXDrawerSide side, bool finished, const Completion& completion) {
    // Must be tested before setOpenSide changes the answer: the sides differ exactly when
    // openDrawerSide began an appearance that still has to be ended.
    if (side != openSide_)
        if (auto drawer = sideDrawerViewControllerForSide(side))
            drawer->endAppearanceTransition();
    setOpenSide(side);
    resetDrawerVisualState(side);
    // Lowered before the completion runs, so that the completion itself may open or close a
    // drawer.
    setAnimatingDrawer(false);
    if (completion)
        completion(finished);
}

void KXDrawerController::applyBounce(KXDrawerSide side) {
    auto drawer = sideDrawerViewControllerForSide(side);
    if (!drawer || !centerContainer_)
        return;
    CGRect frame = centerContainer_->frame();
    auto layer = drawer->view()->layer();
    CATransform3D before = layer->transform();
    double width = maximumDrawerWidthForSide(side);
    // The scale below divides by the width.
    if (!(width > 0))
        return;
    // Scales the drawer so that it grows by the bounce distance. If that distance were 28 on a
    // width of 280, the scale would be 1.1 and the shift 14, and the drawer's inner edge would
    // keep up with the moved centre.
    double scale = 1 + kDrawerBounceDistance / width;
    double shift = (scale - 1) * width / 2 * (side == KXDrawerSideLeft ? 1 : -1);
    CATransform3D stretched = stretchKeepingOuterEdge(scale, shift);
    double offset = side == KXDrawerSideLeft ? kDrawerBounceDistance : -kDrawerBounceDistance;
    // The blocks hold the container and the layer themselves, not the controller, so the way back
    // to the saved frame and transform does not depend on the controller still being there.
    auto center = centerContainer_;
    UIView::animateWithDuration(
        kMinimumAnimationDuration, 0, UIViewAnimationOptionCurveEaseOut,
        [center, layer, frame, offset, stretched] {
            CGRect moved = frame;
            moved.origin.x += offset;
            center->setFrame(moved);
            layer->setTransform(stretched);
        },
        [center, layer, frame, before](bool) {
            UIView::animateWithDuration(kMinimumAnimationDuration, 0, UIViewAnimationOptionCurveEaseIn,
                                        [center, layer, frame, before] {
                                            center->setFrame(frame);
                                            layer->setTransform(before);
                                        },
                                        {});
        });
}

// ---- Closing ---------------------------------------------------------------------------

void KXDrawerController::closeDrawerAnimated(bool animated, Completion completion) {
    closeDrawerAnimated(animated, sideVelocity(), 0, std::move(completion));
}

void KXDrawerController::closeDrawerAnimated(bool animated, double velocity, UIViewAnimationOptions options,
                                             Completion completion) {
    if (animatingDrawer_) {
        if (completion)
            completion(false);
        return;
    }
    setAnimatingDrawer(animated);
    KXDrawerSide side = openSide_;
    auto drawer = sideDrawerViewControllerForSide(side);
    // With nothing to close, the flag raised above is lowered again and the completion gets false.
    // Returning without that would leave the view deaf to touches.
    if (side == KXDrawerSideNone || !drawer) {
        setAnimatingDrawer(false);
        if (completion)
            completion(false);
        return;
    }
    // Ended by completeClosing once the animation is over.
    drawer->beginAppearanceTransition(false, animated);
    std::weak_ptr<KXDrawerController> weak = self<KXDrawerController>();
    auto drawerView = drawer->view();
    if (getDrawerOpenMode(side) == 1) {
        double width = maximumDrawerWidthForSide(side);
        CGRect frame = drawerView->frame();
        double target = side == KXDrawerSideLeft ? -width : view()->bounds().size.width;
        // If the overlay is not in place it is put back at full dimming, so that the fade to clear
        // starts from the look of an open drawer.
        if (overlay_ && !overlay_->superview()) {
            centerContainer_->addSubview(overlay_);
            centerContainer_->bringSubviewToFront(overlay_);
            overlay_->setAlpha(kDrawerOverlayOpenAlpha);
        }
        // In this mode the drawer moves and the centre does not, so the centre is set to its
        // resting frame outright.
        centerContainer_->setFrame(childContainer_->bounds());
        double duration = animated ? animationDurationForDistance(frame.origin.x - target, velocity) : 0;
        UIView::animateWithDuration(
            duration, 0, options,
            [weak, side, target, frame, drawerView] {
                auto self = weak.lock();
                if (!self)
                    return;
                self->setNeedsStatusBarAppearanceUpdate();
                drawerView->setFrame(CGRectMake(target, frame.origin.y, frame.size.width, frame.size.height));
                if (self->overlay_)
                    self->overlay_->setAlpha(0);
                self->updateDrawerVisualState(side, 0);
            },
            [weak, side, completion](bool finished) {
                auto self = weak.lock();
                if (!self)
                    return;
                self->completeClosing(side, finished, completion);
                // Taken out once closed; left in place it would lie invisibly over the centre and
                // catch its touches.
                if (self->overlay_)
                    self->overlay_->removeFromSuperview();
                self->runSettledBlock();
            });
        return;
    }
    // The centre rests at x 0 of the container, so its present x is the distance to travel,
    // negative for a right drawer.
    CGRect rest = childContainer_->bounds();
    double duration =
        animated ? animationDurationForDistance(centerContainer_->frame().origin.x, velocity) : 0;
    // The drawer has to stay visible while the centre slides back over it; setOpenSide hides it
    // afterwards.
    drawerView->setHidden(false);
    UIView::animateWithDuration(
        duration, 0, options,
        [weak, side, rest] {
            auto self = weak.lock();
            if (!self)
                return;
            self->setNeedsStatusBarAppearanceUpdate();
            self->centerContainer_->setFrame(rest);
            self->updateDrawerVisualState(side, 0);
        },
        [weak, side, completion](bool finished) {
            auto self = weak.lock();
            if (!self)
                return;
            self->completeClosing(side, finished, completion);
            self->runSettledBlock();
        });
}

void KXDrawerController::completeClosing(KXDrawerSide side, bool finished, const Completion& completion) {
    if (auto drawer = sideDrawerViewControllerForSide(side))
        drawer->endAppearanceTransition();
    setOpenSide(KXDrawerSideNone);
    // Uses the side passed in, as openSide_ is already None by now.
    resetDrawerVisualState(side);
    setAnimatingDrawer(false);
    if (completion)
        completion(finished);
}

// ---- Toggle and preview ------------------------------------------------------------------

void KXDrawerController::toggleDrawerSide(KXDrawerSide side, bool animated, Completion completion) {
    // Closed opens the given side and the same side closes. If the other side is open nothing
    // changes and the completion gets false; this does not switch sides.
    if (openSide_ == KXDrawerSideNone)
        openDrawerSide(side, animated, std::move(completion));
    else if (openSide_ == side)
        closeDrawerAnimated(animated, std::move(completion));
    else if (completion)
        completion(false);
}

void KXDrawerController::bouncePreviewForDrawerSide(KXDrawerSide side, double distance,
                                                    Completion completion) {
    auto drawer = sideDrawerViewControllerForSide(side);
    // The preview shakes a resting centre, so it needs a closed drawer. openSide_ stays None
    // throughout.
    if (!drawer || openSide_ != KXDrawerSideNone || !centerContainer_) {
        if (completion)
            completion(false);
        return;
    }
    prepareToPresentDrawer(side, true);
    updateDrawerVisualState(side, 1);
    // A damped shake in 128ths of the distance, toward the drawer and back.
    static constexpr double kShake[] = {0,   32, 60, 83, 100, 114, 124, 128, 128, 124, 114,
                                        100, 83, 60, 32, 0,   24,  42,  54,  62,  64,  62,
                                        54,  42, 24, 0,  18,  28,  32,  28,  18,  0};
    double mid = CGRectGetMidX(centerContainer_->bounds());
    double sign = side == KXDrawerSideLeft ? 1 : -1;
    std::vector<CAAnimationValue> values;
    // The path has three swings that peak at the full, half and quarter distance. With a middle of
    // 160 and a distance of 40 towards the right, they reach 200, 180 and 170; for a right drawer
    // the signs turn and the first peak is 120.
    for (double v : kShake) values.emplace_back(mid + sign * v / 128 * distance);
    auto animation = CAKeyframeAnimation::animationWithKeyPath("position.x");
    animation->setValues(std::move(values));
    animation->setDuration(0.8);
    animation->setFillMode(kCAFillModeForwards);
    // The animation changes just what is displayed. The container's real position was not touched,
    // so removing the animation leaves the centre at rest.
    animation->setRemovedOnCompletion(true);
    animation->setCompletion([drawer, completion](bool) {
        // Ends the appearance that prepareToPresentDrawer began, then reports a complete
        // disappearance, so the drawer's screen sees balanced pairs for its short showing.
        drawer->endAppearanceTransition();
        drawer->beginAppearanceTransition(false, false);
        drawer->endAppearanceTransition();
        if (completion)
            completion(true);
    });
    centerContainer_->layer()->addAnimation(animation, "bouncing");
}

// ---- Appearance ------------------------------------------------------------------------

void KXDrawerController::viewDidLoad() {
    UIViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::blackColor());
    view()->setAccessibilityIdentifier("SideMenuContainer");
    // The recognisers attach to the view, so they are made here, once it is loaded.
    installGestures();
}

void KXDrawerController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    // Passes the appearance on to the centre and to the open drawer, if there is one; closed
    // drawers hear nothing. The begin sent here is ended in viewDidAppear.
    if (center_)
        center_->beginAppearanceTransition(true, animated);
    if (auto drawer = sideDrawerViewControllerForSide(openSide_))
        drawer->beginAppearanceTransition(true, animated);
}

void KXDrawerController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    // The bounds may have changed since the shadow path was made, so it is checked again.
    updateShadowForCenterView();
    if (center_)
        center_->endAppearanceTransition();
    if (auto drawer = sideDrawerViewControllerForSide(openSide_))
        drawer->endAppearanceTransition();
}

void KXDrawerController::viewWillDisappear(bool animated) {
    UIViewController::viewWillDisappear(animated);
    // Mirrors viewWillAppear; viewDidDisappear sends the matching ends.
    if (center_)
        center_->beginAppearanceTransition(false, animated);
    if (auto drawer = sideDrawerViewControllerForSide(openSide_))
        drawer->beginAppearanceTransition(false, animated);
}

void KXDrawerController::viewDidDisappear(bool animated) {
    UIViewController::viewDidDisappear(animated);
    if (center_)
        center_->endAppearanceTransition();
    if (auto drawer = sideDrawerViewControllerForSide(openSide_))
        drawer->endAppearanceTransition();
}

// ---- Rotation ----------------------------------------------------------------------------

void KXDrawerController::willRotateToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                          double duration) {
    UIViewController::willRotateToInterfaceOrientation(orientation, duration);
    // A copy: a cancelled pan's handler may change the view's recognisers.
    auto recognizers = view()->gestureRecognizers();
    for (const auto& recognizer : recognizers)
        if (recognizer->state() == UIGestureRecognizerState::Changed) {
            // Cancels a drag in progress, whose starting rectangle belongs to the layout before
            // the rotation.
            recognizer->setEnabled(false);
            recognizer->setEnabled(true);
        }
    resetDrawerVisualState(openSide_);
}

void KXDrawerController::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                                   double duration) {
    UIViewController::willAnimateRotationToInterfaceOrientation(orientation, duration);
    if (!showsShadow_ || !centerContainer_)
        return;
    auto layer = centerContainer_->layer();
    // Taken before updateShadowForCenterView replaces it, to serve as the starting point of the
    // animation. With no path there is no shadow to turn.
    CGPathRef oldPath = layer->shadowPath();
    if (!oldPath)
        return;
    updateShadowForCenterView();
    auto animation = CABasicAnimation::animationWithKeyPath("shadowPath");
    animation->setFromValue(oldPath);
    animation->setTimingFunction(
        CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseInEaseOut));
    // Lasts as long as the rotation, so the shadow changes shape in step with the container.
    animation->setDuration(duration);
    layer->addAnimation(animation, "transition");
}

UIViewControllerPtr KXDrawerController::childViewControllerForStatusBarStyle() const {
    // While closed the side is None, which maps to the centre, so the centre decides the status
    // bar until a drawer opens.
    return childViewControllerForSide(openSide_);
}

UIViewControllerPtr KXDrawerController::childViewControllerForStatusBarHidden() const {
    return childViewControllerForSide(openSide_);
}

std::string KXDrawerController::openSideName() const {
    switch (openSide_) {
        case KXDrawerSideLeft:
            return "left";
        case KXDrawerSideRight:
            return "right";
        default:
            return "none";
    }
}
