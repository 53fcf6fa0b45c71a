// The drawer's pan and tap: which touches they may take, and how a pan drags a side open
// or shut.
#include <cmath>

#include "navigation/sidemenu/KXDrawerController.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIPanGestureRecognizer.h"
#include "platform/uikit/UITapGestureRecognizer.h"
#include "platform/uikit/UITouch.h"

namespace {

// Points per second. A pan that ends faster than this opens or shuts an overlaying drawer by its
// direction alone; a slower one is decided by where the drawer stands.
constexpr double kDrawerOverlayPanVelocity = 500;
// Seconds for the final slide, whatever distance is left.
constexpr double kDrawerOverlayPanDuration = 0.25;

// Depth-first search that returns the first bar met, or null when the tree holds none. The view
// passed in is tested before its subviews.
std::shared_ptr<UINavigationBar> firstNavigationBar(const std::shared_ptr<UIView>& view) {
    if (view->subviews().empty())
        return nullptr;
    if (auto bar = std::dynamic_pointer_cast<UINavigationBar>(view))
        return bar;
    for (const auto& subview : view->subviews())
        if (auto bar = firstNavigationBar(subview))
            return bar;
    return nullptr;
}

}  // namespace

// While a side is open the centre keeps only the touches on its navigation bar (mode 2);
// the rest fall through to the drawer's recognisers.
std::shared_ptr<UIView> KXDrawerCenterContainerView::hitTest(CGPoint point, const UIEventPtr& event) {
    auto hit = UIView::hitTest(point, event);
    if (!hit || openSide == KXDrawerSideNone)
        return hit;
    // A null result makes the whole centre container transparent to touches, so they go on to
    // whatever lies behind it. Modes other than this one and the navigation-bar one return the hit
    // unchanged.
    if (centerInteractionMode == KXCenterInteractionModeNone)
        return nullptr;
    if (centerInteractionMode != KXCenterInteractionModeNavigationBarOnly)
        return hit;
    auto self = this->self<UIView>();
    auto bar = firstNavigationBar(self);
    // The point is in this view's coordinates, so the bar's rectangle is converted to them before
    // the test. Without a bar the rectangle is empty and contains no point, so the touch is let
    // through.
    CGRect barRect = bar ? bar->convertRectToView(bar->bounds(), self) : CGRectZero;
    return CGRectContainsPoint(barRect, point) ? hit : nullptr;
}

// Runs once the view is loaded. The handlers capture the controller weakly because it owns pan_
// and tap_; a strong capture would form a cycle and keep the controller alive.
void KXDrawerController::installGestures() {
    std::weak_ptr<KXDrawerController> weak = self<KXDrawerController>();
    std::shared_ptr<UIGestureRecognizerDelegate> delegate = self<KXDrawerController>();
    pan_ = std::make_shared<UIPanGestureRecognizer>([weak](UIGestureRecognizer& recognizer) {
        if (auto self = weak.lock())
            self->panGestureCallback(static_cast<UIPanGestureRecognizer&>(recognizer));
    });
    pan_->setDelegate(delegate);
    view()->addGestureRecognizer(pan_);
    tap_ = std::make_shared<UITapGestureRecognizer>([weak](UIGestureRecognizer& recognizer) {
        if (auto self = weak.lock())
            self->tapGestureCallback(recognizer);
    });
    tap_->setDelegate(delegate);
    view()->addGestureRecognizer(tap_);
    // The pan was added above without looking at the settings; this takes it off again when both
    // sides are disabled.
    updatePanHandlersState();
}

void KXDrawerController::updatePanHandlersState() {
    // The side setters call this too, possibly before the view exists. Checking isViewLoaded first
    // keeps a mere setting from loading the view.
    if (!pan_ || !isViewLoaded())
        return;
    auto view = this->view();
    // The pan belongs on the view while at least one side is enabled. Comparing with its present
    // view avoids adding or removing it twice. The tap recogniser is left alone here.
    bool has = pan_->view() == view;
    if ((leftEnabled_ || rightEnabled_) && !has)
        view->addGestureRecognizer(pan_);
    else if (!leftEnabled_ && !rightEnabled_ && has)
        view->removeGestureRecognizer(pan_);
}

// ---- Which touches -----------------------------------------------------------------------

CGRect KXDrawerController::navigationRect() {
    // A centre that is not a navigation controller has no bar area. CGRectNull contains no point,
    // so callers can test against the result without a special case.
    auto nav = std::dynamic_pointer_cast<UINavigationController>(center_);
    if (!nav || !childContainer_)
        return CGRectNull;
    auto bar = nav->navigationBar();
    return CGRectIntersection(bar->convertRectToView(bar->bounds(), childContainer_),
                              childContainer_->bounds());
}

bool KXDrawerController::isPointInCenterContent(CGPoint point) {
    if (!centerContainer_ || !childContainer_)
        return false;
    // The part of the centre still on screen, less the navigation bar. With a 320-point container
    // and the centre pushed to 280, this is the strip from 280 to 320.
    CGRect content = CGRectIntersection(centerContainer_->frame(), childContainer_->bounds());
    return CGRectContainsPoint(content, point) && !CGRectContainsPoint(navigationRect(), point);
}

bool KXDrawerController::isPointInBezel(CGPoint point, KXDrawerSide side) {
    if (!childContainer_)
        return false;
    // The strip lies along the container's edge, not the centre's, and the point must also be in
    // the centre's content. With a range of 20 in 320 points the right strip is 300 to 320. Once
    // the centre is pushed to 280, that strip still counts, while the left one, 0 to 20, no longer
    // does.
    CGRect bounds = childContainer_->bounds();
    CGRect strip = bounds;
    strip.size.width = bezelRange_;
    if (side == KXDrawerSideRight)
        strip.origin.x = CGRectGetMaxX(bounds) - bezelRange_;
    return CGRectContainsPoint(strip, point) && isPointInCenterContent(point);
}

bool KXDrawerController::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer& recognizer,
                                                             const UITouch& touch) {
    if (!childContainer_)
        return false;
    // Decides in three steps: collect the modes that fit the recogniser and the place of the
    // touch, keep those the open or close mask allows, then refuse a touch on the bezel of a
    // disabled side. Points are taken in the child container, the space that the area tests above
    // use.
    CGPoint point = touch.locationInView(childContainer_);
    bool isPan = &recognizer == pan_.get();
    bool isTap = &recognizer == tap_.get();
    bool inNavigation = CGRectContainsPoint(navigationRect(), point);
    bool inContent = isPointInCenterContent(point);
    // The custom callback takes a shared pointer. A recogniser other than the two owned here
    // leaves it null, and the custom mode then cannot match.
    std::shared_ptr<UIGestureRecognizer> shared = isPan   ? std::shared_ptr<UIGestureRecognizer>(pan_)
                                                  : isTap ? std::shared_ptr<UIGestureRecognizer>(tap_)
                                                          : nullptr;
    // The mask is tested first, so the callback is not asked when the custom mode is switched off.
    auto custom = [&](unsigned long mask, unsigned long bit) {
        return (mask & bit) && gestureShouldRecognizeTouch_ && shared &&
                       gestureShouldRecognizeTouch_(*this, shared, touch)
                   ? bit
                   : 0ul;
    };
    unsigned long modes = 0;
    if (openSide_ == KXDrawerSideNone) {
        // With the drawers closed a tap can pass through the custom mode alone, since the area
        // modes below are for the pan.
        if (isPan) {
            if (inNavigation)
                modes |= KXOpenDrawerGestureModePanningNavigationBar;
            if (inContent)
                modes |= KXOpenDrawerGestureModePanningCenterView;
            // A bezel touch also lies in the content, so it can carry two modes. A mask that holds
            // just the bezel mode then accepts the edge strip and refuses the rest of the centre.
            if ((isPointInBezel(point, KXDrawerSideLeft) && leftDrawer_) ||
                (isPointInBezel(point, KXDrawerSideRight) && rightDrawer_))
                modes |= KXOpenDrawerGestureModeBezelPanningCenterView;
        }
        modes |= custom(openMask_, KXOpenDrawerGestureModeCustom);
        modes &= openMask_;
    } else {
        if (isTap) {
            if (inNavigation)
                modes |= KXCloseDrawerGestureModeTapNavigationBar;
            if (inContent)
                modes |= KXCloseDrawerGestureModeTapCenterView;
        } else if (isPan) {
            if (inNavigation)
                modes |= KXCloseDrawerGestureModePanningNavigationBar;
            if (inContent)
                modes |= KXCloseDrawerGestureModePanningCenterView;
            // The bezel that counts is the one opposite the open side, because that is where the
            // rest of a pushed centre remains visible.
            if ((isPointInBezel(point, KXDrawerSideRight) && openSide_ == KXDrawerSideLeft) ||
                (isPointInBezel(point, KXDrawerSideLeft) && openSide_ == KXDrawerSideRight))
                modes |= KXCloseDrawerGestureModeBezelPanningCenterView;
            // Neither on the visible content nor on the bar, so the touch is taken to be on the
            // drawer itself.
            if (!inContent && !inNavigation)
                modes |= KXCloseDrawerGestureModePanningDrawerView;
        }
        modes |= custom(closeMask_, KXCloseDrawerGestureModeCustom);
        modes &= closeMask_;
    }
    if (modes == 0)
        return false;
    // A disabled side refuses touches on its own bezel even when a mode matched, provided that a
    // drawer is set there. Touches elsewhere are still accepted.
    if (isPointInBezel(point, KXDrawerSideLeft) && leftDrawer_ && !leftEnabled_)
        return false;
    if (isPointInBezel(point, KXDrawerSideRight) && rightDrawer_)
        return rightEnabled_;
    return true;
}

// ---- Tap -----------------------------------------------------------------------------------

void KXDrawerController::runGestureCompletion(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
    if (gestureCompletion_)
        gestureCompletion_(*this, recognizer);
}

void KXDrawerController::tapGestureCallback(UIGestureRecognizer& recognizer) {
    if (openSide_ == KXDrawerSideNone || animatingDrawer_)
        return;
    // In mode 1 the drawer lies over a centre that has not moved, so a tap on the drawer also
    // counts as a tap on centre content. This test stops such a tap from closing the drawer.
    if (getDrawerOpenMode(openSide_) == 1)
        if (auto drawer = sideDrawerViewControllerForSide(openSide_)) {
            auto drawerView = drawer->view();
            if (CGRectContainsPoint(drawerView->bounds(), recognizer.locationInView(drawerView)))
                return;
        }
    std::weak_ptr<KXDrawerController> weak = self<KXDrawerController>();
    closeDrawerAnimated(true, [weak](bool) {
        if (auto self = weak.lock())
            self->runGestureCompletion(self->tap_);
    });
}

// ---- Pan -----------------------------------------------------------------------------------

void KXDrawerController::panGestureCallback(UIPanGestureRecognizer& pan) {
    switch (pan.state()) {
        case UIGestureRecognizerState::Began:
            panBegan(pan);
            break;
        case UIGestureRecognizerState::Changed:
            view()->setUserInteractionEnabled(false);
            // The side chosen in panBegan fixes which view the drag moves: the drawer itself in
            // mode 1, the centre container otherwise.
            if (getDrawerOpenMode(panDrawerSide_) == 1)
                panChangedAbove(pan);
            else
                panChangedPushing(pan);
            break;
        case UIGestureRecognizerState::Ended:
        case UIGestureRecognizerState::Cancelled:
            if (getDrawerOpenMode(panDrawerSide_) == 1)
                panEndedAbove(pan);
            else
                panEndedPushing(pan);
            // Must stay after the end handlers. openPushing reads this rectangle to learn that a
            // drag led to the open and that it should bounce; clearing it earlier would lose the
            // bounce.
            startingPanRect_ = CGRectNull;
            view()->setUserInteractionEnabled(true);
            break;
        default:
            break;
    }
}

void KXDrawerController::panBegan(UIPanGestureRecognizer& pan) {
    if (gestureStart_)
        gestureStart_(*this, pan_);
    // Switching a recogniser off and on cancels its current gesture, so a drag cannot compete with
    // a running animation for the same frames.
    if (animatingDrawer_) {
        pan.setEnabled(false);
        pan.setEnabled(true);
        return;
    }
    KXDrawerSide side = openSide_;
    // Moving right asks for the left drawer, moving left for the right one. If the wanted side is
    // disabled the other is taken, and zero velocity counts as moving left.
    if (side == KXDrawerSideNone) {
        double velocity = pan.velocityInView(view()).x;
        if (velocity > 0)
            side = leftEnabled_ ? KXDrawerSideLeft : rightEnabled_ ? KXDrawerSideRight : KXDrawerSideNone;
        else
            side = rightEnabled_ ? KXDrawerSideRight : leftEnabled_ ? KXDrawerSideLeft : KXDrawerSideNone;
    }
    panDrawerSide_ = side;
    if (side == KXDrawerSideNone)
        return;
    if (getDrawerOpenMode(side) == 1) {
        auto drawer = sideDrawerViewControllerForSide(side);
        if (!drawer)
            return;
        auto drawerView = drawer->view();
        // An open drawer is dragged from where it stands. A closed one is first placed just
        // outside its edge: with a width of 280 in a 320-point view, the left drawer starts at
        // -280 and the right one at 320.
        if (openSide_ != KXDrawerSideNone) {
            startingPanRect_ = drawerView->frame();
        } else {
            double width = maximumDrawerWidthForSide(side);
            CGRect frame = drawerView->frame();
            startingPanRect_ = CGRectMake(side == KXDrawerSideLeft ? -width : view()->bounds().size.width,
                                          frame.origin.y, width, frame.size.height);
            drawerView->setFrame(startingPanRect_);
            drawerView->setHidden(false);
            childControllerContainerView()->bringSubviewToFront(drawerView);
        }
    } else {
        startingPanRect_ = centerContainer_->frame();
    }
}

double KXDrawerController::roundedOriginXForDrawerConstraints(double x) {
    // Limits the centre's x to the range from -right to left. Beyond a limit, a side that may
    // stretch gives way a little with growing resistance, and one that may not stops dead.
    double right = maximumRightDrawerWidth();
    double left = maximumLeftDrawerWidth();
    double centerWidth = centerContainer_->frame().size.width;
    // Starts at the threshold and approaches twice that value however far the finger goes; the
    // result is rounded to a whole point.
    auto overshoot = [](double threshold, double over) {
        return std::round(threshold + threshold * (over - threshold) /
                                          std::sqrt((over - threshold) * (over - threshold) + 15000));
    };
    if (x < -right) {
        if (!stretchRight_ || !rightDrawer_)
            return -right;
        double threshold = 0.75 * ((centerWidth - right) * static_cast<double>(0.1f));
        double over = std::fabs(right + x);
        if (over < threshold)
            return x;
        double c = overshoot(threshold, over);
        return right > 0 ? -right - c : c - right;
    }
    if (x > left) {
        if (!stretchLeft_ || !leftDrawer_)
            return left;
        // With a centre 320 wide and a left width of 280 the threshold is about 3. An x of 282 is
        // 2 over and returned as it is; an x of 380 is 100 over, which gives 3 + 3 * 97 / 156.2,
        // rounded to 5, so 285.
        double threshold = 0.75 * ((centerWidth - left) * static_cast<double>(0.1f));
        double over = std::fabs(x - left);
        if (over < threshold)
            return x;
        double c = overshoot(threshold, over);
        return left >= 0 ? left + c : left - c;
    }
    return x;
}

void KXDrawerController::switchOpenSide(KXDrawerSide side) {
    // Pan steps call this repeatedly, so an unchanged side must cost nothing and send no
    // appearance calls.
    if (side == openSide_)
        return;
    if (auto old = sideDrawerViewControllerForSide(openSide_)) {
        old->beginAppearanceTransition(false, false);
        old->endAppearanceTransition();
    }
    if (side != KXDrawerSideNone) {
        // Begins the drawer's appearance without animation; the end call follows at once, so the
        // pair is balanced before openSide_ changes.
        prepareToPresentDrawer(side, false);
        if (auto drawer = sideDrawerViewControllerForSide(side))
            drawer->endAppearanceTransition();
    }
    setOpenSide(side);
}

void KXDrawerController::panChangedPushing(UIPanGestureRecognizer& pan) {
    // If no start was recorded, there is nothing to measure the drag from.
    if (CGRectIsNull(startingPanRect_) || !centerContainer_)
        return;
    // The translation counts from the start of the pan, so it is added to the recorded frame.
    // Adding it to the current frame would count earlier movement again.
    double x = roundedOriginXForDrawerConstraints(startingPanRect_.origin.x +
                                                  pan.translationInView(centerContainer_).x);
    CGRect frame = CGRectIntegral(
        CGRectMake(x, startingPanRect_.origin.y, startingPanRect_.size.width, startingPanRect_.size.height));
    KXDrawerSide side = KXDrawerSideNone;
    double percent = 0;
    // The sign of x tells which drawer shows. If that side is disabled the step is dropped and the
    // centre keeps its last place; exactly 0 means closed.
    if (frame.origin.x > 0) {
        if (!leftEnabled_)
            return;
        side = KXDrawerSideLeft;
        double width = maximumLeftDrawerWidth();
        // With a width of 280, an x of 140 gives 0.5. A stretched x of 285 gives about 1.018, and
        // it is this excess over 1 that makes updateDrawerVisualState widen the drawer.
        percent = width > 0 ? frame.origin.x / width : 1;
    } else if (frame.origin.x < 0) {
        if (!rightEnabled_)
            return;
        side = KXDrawerSideRight;
        double width = maximumRightDrawerWidth();
        percent = width > 0 ? -frame.origin.x / width : 1;
    }
    // The side is switched first, because preparing a drawer resets its transform and would wipe
    // out the visual state set next.
    switchOpenSide(side);
    updateDrawerVisualState(side, percent);
    centerContainer_->setFrame(CGRectMake(std::floor(frame.origin.x), std::floor(frame.origin.y),
                                          frame.size.width, frame.size.height));
    centerContainer_->showOverlayView(percent);
}

void KXDrawerController::panChangedAbove(UIPanGestureRecognizer& pan) {
    KXDrawerSide side = panDrawerSide_;
    auto drawer = sideDrawerViewControllerForSide(side);
    if (!drawer)
        return;
    auto drawerView = drawer->view();
    double width = maximumDrawerWidthForSide(side);
    double bounds = view()->bounds().size.width;
    double tx = pan.translationInView(view()).x;
    double x;
    // For a drag that opens the drawer both branches give the same x, as the recorded start was
    // the position just outside the edge. The drawer therefore does not jump when switchOpenSide
    // makes this side the open one.
    if (side == openSide_)
        x = startingPanRect_.origin.x + tx;
    else
        x = side == KXDrawerSideLeft ? tx - width : tx + bounds;
    x = side == KXDrawerSideLeft ? std::clamp(x, -width, 0.0) : std::clamp(x, bounds - width, bounds);
    // A left drawer 280 wide at x -70 shows 210 points, so percent is 0.75 and the dimming alpha
    // 0.375.
    double percent = width > 0 ? (side == KXDrawerSideLeft ? (x + width) / width : (bounds - x) / width) : 0;
    percent = std::clamp(percent, 0.0, 1.0);
    setupCenterContentOverlayForPan();
    overlay_->setAlpha(0.5 * percent);
    // Up to one percent, 2.8 points of 280, counts as closed. The switch comes before the frame is
    // set, since preparing the drawer moves it and closing hides it; the lines below restore the
    // dragged place and show it again.
    switchOpenSide(percent > 0.01 ? side : KXDrawerSideNone);
    CGRect frame = drawerView->frame();
    frame.origin.x = x;
    drawerView->setFrame(frame);
    drawerView->setHidden(false);
    childContainer_->bringSubviewToFront(drawerView);
}

void KXDrawerController::setupCenterContentOverlayForPan() {
    if (!overlay_)
        setupCenterContentOverlay();
    overlay_->setFrame(centerContainer_->bounds());
    // Attaches the overlay only when it is elsewhere. Unlike setupCenterContentOverlay, this path
    // does not reset the alpha of an existing overlay on each step.
    if (overlay_->superview() != centerContainer_) {
        centerContainer_->addSubview(overlay_);
        centerContainer_->bringSubviewToFront(overlay_);
    }
}

void KXDrawerController::panEndedPushing(UIPanGestureRecognizer& pan) {
    double velocity = pan.velocityInView(childContainer_).x;
    double threshold = panVelocityThreshold_;
    // The closing slide runs at no less than twice the threshold. With a threshold of 200, a
    // release at 300 animates at 400 and one at 900 keeps its 900.
    double speed = std::fabs(velocity) > 2 * threshold ? std::fabs(velocity) : 2 * threshold;
    double x = centerContainer_->frame().origin.x;
    std::weak_ptr<KXDrawerController> weak = self<KXDrawerController>();
    Completion done = [weak](bool) {
        if (auto self = weak.lock())
            self->runGestureCompletion(self->pan_);
    };
    if (openSide_ == KXDrawerSideLeft) {
        // Past the threshold the direction decides. Below it the position does: for a width of
        // 280, a centre resting at 130 has not reached 140, so the drawer closes.
        if (velocity > threshold)
            openDrawerSide(KXDrawerSideLeft, true, speed, UIViewAnimationOptionCurveEaseOut, done);
        else if (velocity < -threshold)
            closeDrawerAnimated(true, speed, UIViewAnimationOptionCurveEaseOut, done);
        else if (x < maximumLeftDrawerWidth() / 2)
            closeDrawerAnimated(true, done);
        else
            openDrawerSide(KXDrawerSideLeft, true, done);
    } else if (openSide_ == KXDrawerSideRight) {
        // Measured at the centre's right edge, which moves left as the right drawer shows. In 320
        // points with a drawer of 280 the middle is 180; an edge beyond it means less than half is
        // visible.
        double maxX = CGRectGetMaxX(centerContainer_->frame());
        if (velocity > threshold)
            closeDrawerAnimated(true, speed, UIViewAnimationOptionCurveEaseOut, done);
        else if (velocity < -threshold)
            openDrawerSide(KXDrawerSideRight, true, speed, UIViewAnimationOptionCurveEaseOut, done);
        else if (maxX > childContainer_->bounds().size.width - maximumRightDrawerWidth() / 2)
            closeDrawerAnimated(true, done);
        else
            openDrawerSide(KXDrawerSideRight, true, done);
    } else {
        // The pan ended with no side open, so there is nothing to animate, but the gesture
        // completion is still reported.
        done(false);
    }
}

void KXDrawerController::panEndedAbove(UIPanGestureRecognizer& pan) {
    KXDrawerSide side = panDrawerSide_;
    auto drawer = sideDrawerViewControllerForSide(side);
    if (!drawer) {
        panDrawerSide_ = KXDrawerSideNone;
        return;
    }
    auto drawerView = drawer->view();
    double width = maximumDrawerWidthForSide(side);
    double bounds = view()->bounds().size.width;
    double x = drawerView->frame().origin.x;
    double velocity = pan.velocityInView(view()).x;
    bool open;
    // A fast pan decides by its direction, a slow one by whether more than half is showing: a left
    // drawer 280 wide at x -100 has passed -140 and opens.
    if (side == KXDrawerSideLeft)
        open = velocity > kDrawerOverlayPanVelocity    ? true
               : velocity < -kDrawerOverlayPanVelocity ? false
                                                       : x > -width / 2;
    else
        open = velocity < -kDrawerOverlayPanVelocity  ? true
               : velocity > kDrawerOverlayPanVelocity ? false
                                                      : x < bounds - width / 2;
    double target =
        open ? (side == KXDrawerSideLeft ? 0 : bounds - width) : (side == KXDrawerSideLeft ? -width : bounds);
    std::weak_ptr<KXDrawerController> weak = self<KXDrawerController>();
    UIView::animateWithDuration(
        kDrawerOverlayPanDuration, 0, 0,
        [weak, drawerView, target, open] {
            auto self = weak.lock();
            if (!self)
                return;
            CGRect frame = drawerView->frame();
            frame.origin.x = target;
            drawerView->setFrame(frame);
            if (self->overlay_)
                self->overlay_->setAlpha(open ? 0.5 : 0);
        },
        [weak, side, open](bool) {
            auto self = weak.lock();
            if (!self)
                return;
            // Done after the slide because switching to None hides the drawer, which would
            // otherwise vanish before it had moved out. If the drag already made this side the
            // open one, the call does nothing.
            self->switchOpenSide(open ? side : KXDrawerSideNone);
            if (!open && self->overlay_)
                self->overlay_->removeFromSuperview();
            self->panDrawerSide_ = KXDrawerSideNone;
            self->runGestureCompletion(self->pan_);
        });
}
