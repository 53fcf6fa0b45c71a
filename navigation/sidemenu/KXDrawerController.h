#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UIGestureRecognizerDelegate.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"

// The side of a drawer; none means the centre.
enum KXDrawerSide : long { KXDrawerSideNone = 0, KXDrawerSideLeft = 1, KXDrawerSideRight = 2 };

// Gestures that may open a closed side (a bit mask).
enum KXOpenDrawerGestureMode : unsigned long {
    KXOpenDrawerGestureModeNone = 0,
    KXOpenDrawerGestureModePanningNavigationBar = 1 << 1,
    KXOpenDrawerGestureModePanningCenterView = 1 << 2,
    KXOpenDrawerGestureModeBezelPanningCenterView = 1 << 3,
    KXOpenDrawerGestureModeCustom = 1 << 4,
    KXOpenDrawerGestureModeAll = 0x1e,
};

// Gestures that may close the open side (a bit mask).
enum KXCloseDrawerGestureMode : unsigned long {
    KXCloseDrawerGestureModeNone = 0,
    KXCloseDrawerGestureModePanningNavigationBar = 1 << 1,
    KXCloseDrawerGestureModePanningCenterView = 1 << 2,
    KXCloseDrawerGestureModeBezelPanningCenterView = 1 << 3,
    KXCloseDrawerGestureModeTapNavigationBar = 1 << 4,
    KXCloseDrawerGestureModeTapCenterView = 1 << 5,
    KXCloseDrawerGestureModePanningDrawerView = 1 << 6,
    KXCloseDrawerGestureModeCustom = 1 << 7,
    KXCloseDrawerGestureModeAll = 0xfe,
};

// Touches the centre takes while a drawer is open.
enum KXCenterInteractionMode : long {
    KXCenterInteractionModeNone = 0,
    KXCenterInteractionModeFull = 1,
    KXCenterInteractionModeNavigationBarOnly = 2,
};

class KXDrawerController;
class UIColor;
class UIGestureRecognizer;
class UIPanGestureRecognizer;
class UITapGestureRecognizer;

// The view that carries the centre screen; it knows which side is open.
class KXDrawerCenterContainerView : public UIView {
public:
    static std::shared_ptr<KXDrawerCenterContainerView> create(CGRect frame);
    KXDrawerSide openSide = KXDrawerSideNone;
    long centerInteractionMode = KXCenterInteractionModeNavigationBarOnly;
    std::shared_ptr<UIView> hitTest(CGPoint point, const UIEventPtr& event) override;
    // A view over the centre screen that follows how far a side pushed it open; made on
    // first read over the bounds of that moment, takes no touches, clear until given a
    // colour.
    const std::shared_ptr<UIView>& overlayView();
    // The overlay view on top (added when it is not in the container) with that alpha.
    void showOverlayView(double alpha);
    // A push-mode move: the frame, and the overlay view fully shown.
    void setFrameWithLayoutAlpha(CGRect frame, double alpha);

protected:
    friend struct CreateAccess;
    using UIView::UIView;

private:
    std::shared_ptr<UIView> overlayView_;
};

// A centre screen with a drawer on the left and one on the right. Each side opens either by
// pushing the centre aside (the drawer lies under it) or above the centre, which stays and
// is dimmed. Opening and closing are animated on the clock and last the distance over the
// side's velocity, at least 0.15 s and at most 1 s; while one runs the view takes no
// touches and further opens and closes are refused. Main thread only.
class KXDrawerController : public UIViewController, public UIGestureRecognizerDelegate {
public:
    using Completion = std::function<void(bool finished)>;
    using VisualStateBlock = std::function<void(KXDrawerController&, KXDrawerSide, double percentVisible)>;
    using GestureBlock =
        std::function<void(KXDrawerController&, const std::shared_ptr<UIGestureRecognizer>&)>;
    using GestureShouldRecognizeTouchBlock =
        std::function<bool(KXDrawerController&, const std::shared_ptr<UIGestureRecognizer>&, const UITouch&)>;

    // A drawer with its centre and sides (a nil side stays empty); their views go in at once.
    static std::shared_ptr<KXDrawerController> create(const UIViewControllerPtr& center,
                                                      const UIViewControllerPtr& left = nullptr,
                                                      const UIViewControllerPtr& right = nullptr);

    static constexpr double kMinimumAnimationDuration = 0.15f;
    // While a drawer moves the whole controller takes no touches: no speed a script sets
    // may keep it so for longer than this.
    static constexpr double kMaximumAnimationDuration = 1.0;
    static constexpr double kDefaultWidth = 280;
    static constexpr double kDefaultVelocity = 840;
    static constexpr double kDrawerBounceDistance = 15;
    static constexpr double kBouncePreviewDistance = 50;

    const UIViewControllerPtr& centerViewController() const { return center_; }
    void setCenterViewController(const UIViewControllerPtr& center) {
        setCenterViewController(center, false);
    }
    // Animated, the caller finishes the new centre's appearance and containment.
    void setCenterViewController(const UIViewControllerPtr& center, bool animated);
    // Swap the centre under the open drawer, then close it (animated, with a side open);
    // otherwise swap at once.
    void setCenterViewControllerWithCloseAnimation(const UIViewControllerPtr& center, bool animated,
                                                   Completion completion);
    // Slide the centre fully off, swap it there and bring the new one back to rest
    // (animated, with a side open); otherwise swap and close.
    void setCenterViewControllerWithFullCloseAnimation(const UIViewControllerPtr& center, bool animated,
                                                       Completion completion);
    const UIViewControllerPtr& leftDrawerViewController() const { return leftDrawer_; }
    const UIViewControllerPtr& rightDrawerViewController() const { return rightDrawer_; }
    void setLeftDrawerViewController(const UIViewControllerPtr& vc) {
        setDrawerViewController(vc, KXDrawerSideLeft);
    }
    void setRightDrawerViewController(const UIViewControllerPtr& vc) {
        setDrawerViewController(vc, KXDrawerSideRight);
    }
    // 0 for nil and the centre; the drawer of the side otherwise.
    UIViewControllerPtr sideDrawerViewControllerForSide(KXDrawerSide side) const;
    UIViewControllerPtr childViewControllerForSide(KXDrawerSide side) const;

    // ---- Opening and closing --------------------------------------------------------
    void openDrawerSide(KXDrawerSide side, bool animated, Completion completion = {});
    void openDrawerSide(KXDrawerSide side, bool animated, double velocity, UIViewAnimationOptions options,
                        Completion completion);
    void closeDrawerAnimated(bool animated, Completion completion = {});
    void closeDrawerAnimated(bool animated, double velocity, UIViewAnimationOptions options,
                             Completion completion);
    // Opens the side when nothing is open, closes it when it is the open one; NO otherwise.
    void toggleDrawerSide(KXDrawerSide side, bool animated, Completion completion = {});
    // Hints at a closed drawer: the centre shakes toward it and settles; refused while a
    // side is open or the side has no drawer.
    void bouncePreviewForDrawerSide(KXDrawerSide side, Completion completion = {}) {
        bouncePreviewForDrawerSide(side, kBouncePreviewDistance, std::move(completion));
    }
    void bouncePreviewForDrawerSide(KXDrawerSide side, double distance, Completion completion);
    KXDrawerSide openSide() const { return openSide_; }
    bool isAnimatingDrawer() const { return animatingDrawer_; }
    // The distance over the speed, between 0.15 s and 1 s. A speed that is zero, negative or
    // not a number moves at the floor rather than taking forever.
    static double animationDurationForDistance(double distance, double velocity);
    // Runs the block now when no open or close is animating, else once the running one has
    // completed; a later block replaces one still waiting.
    void whenDrawerSettles(std::function<void()> block);

    // ---- Per-side settings ----------------------------------------------------------
    // 0 while the side has no drawer; never wider than the controller's view (the screen
    // until it loads). The stored width stays.
    double maximumLeftDrawerWidth() const { return leftDrawer_ ? fittedWidth(maximumLeftWidth_) : 0; }
    double maximumRightDrawerWidth() const { return rightDrawer_ ? fittedWidth(maximumRightWidth_) : 0; }
    double maximumDrawerWidthForSide(KXDrawerSide side) const;
    void setMaximumLeftDrawerWidth(double width) {
        setMaximumDrawerWidth(width, KXDrawerSideLeft, false, {});
    }
    void setMaximumRightDrawerWidth(double width) {
        setMaximumDrawerWidth(width, KXDrawerSideRight, false, {});
    }
    // A negative width counts as 0; an infinite or non-numeric one is refused (completion NO).
    void setMaximumDrawerWidth(double width, KXDrawerSide side, bool animated, Completion completion);

    double animationVelocityLeft() const { return velocityLeft_; }
    double animationVelocityRight() const { return velocityRight_; }
    void setAnimationVelocityLeft(double velocity) { velocityLeft_ = velocity; }
    void setAnimationVelocityRight(double velocity) { velocityRight_ = velocity; }
    bool shouldStretchLeftDrawer() const { return stretchLeft_; }
    bool shouldStretchRightDrawer() const { return stretchRight_; }
    void setShouldStretchLeftDrawer(bool stretch) { stretchLeft_ = stretch; }
    void setShouldStretchRightDrawer(bool stretch) { stretchRight_ = stretch; }
    bool shouldStretchForSide(KXDrawerSide side) const;

    long leftDrawerOpenMode() const { return leftMode_; }
    long rightDrawerOpenMode() const { return rightMode_; }
    // Ignored while that side is open.
    void setLeftDrawerOpenMode(long mode);
    void setRightDrawerOpenMode(long mode);
    void side(KXDrawerSide side, long openMode);
    long getDrawerOpenMode(KXDrawerSide side) const {
        return side == KXDrawerSideLeft ? leftMode_ : rightMode_;
    }

    bool leftSideEnabled() const { return leftEnabled_; }
    bool rightSideEnabled() const { return rightEnabled_; }
    void setLeftSideEnabled(bool enabled);
    void setRightSideEnabled(bool enabled);
    const std::shared_ptr<UIPanGestureRecognizer>& pan() const { return pan_; }
    const std::shared_ptr<UITapGestureRecognizer>& tap() const { return tap_; }

    unsigned long openDrawerGestureModeMask() const { return openMask_; }
    void setOpenDrawerGestureModeMask(unsigned long mask) { openMask_ = mask; }
    unsigned long closeDrawerGestureModeMask() const { return closeMask_; }
    void setCloseDrawerGestureModeMask(unsigned long mask) { closeMask_ = mask; }
    long centerHiddenInteractionMode() const { return centerInteraction_; }
    void setCenterHiddenInteractionMode(long mode);
    double bezelPanningCenterViewRange() const { return bezelRange_; }
    void setBezelPanningCenterViewRange(double range) { bezelRange_ = range; }
    double panVelocityXAnimationThreshold() const { return panVelocityThreshold_; }
    void setPanVelocityXAnimationThreshold(double threshold) { panVelocityThreshold_ = threshold; }

    // Each shadow setter refreshes the centre's shadow.
    bool showsShadow() const { return showsShadow_; }
    void setShowsShadow(bool shows);
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double radius);
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double opacity);
    CGSize shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(CGSize offset);
    const std::shared_ptr<UIColor>& shadowColor() const { return shadowColor_; }
    void setShadowColor(std::shared_ptr<UIColor> color);
    bool showsStatusBarBackgroundView() const { return showsStatusBar_; }
    void setShowsStatusBarBackgroundView(bool shows);
    const std::shared_ptr<UIView>& dummyStatusBarView();
    const std::shared_ptr<UIColor>& statusBarViewBackgroundColor();
    void setStatusBarViewBackgroundColor(std::shared_ptr<UIColor> color);
    // The centre container's overlay view; nil is ignored.
    void setCenterOverlayColor(const std::shared_ptr<UIColor>& color);

    const VisualStateBlock& drawerVisualState() const { return visualState_; }
    void setDrawerVisualStateBlock(VisualStateBlock block) { visualState_ = std::move(block); }
    // Called as a pan begins.
    void setGestureStartBlock(GestureBlock block) { gestureStart_ = std::move(block); }
    // Called when the animation that ends a tap or a pan has finished.
    void setGestureCompletionBlock(GestureBlock block) { gestureCompletion_ = std::move(block); }
    // Asked only while a mask in force has its custom bit.
    void setGestureShouldRecognizeTouchBlock(GestureShouldRecognizeTouchBlock block) {
        gestureShouldRecognizeTouch_ = std::move(block);
    }

    // ---- Views ----------------------------------------------------------------------
    const std::shared_ptr<UIView>& childControllerContainerView();
    const std::shared_ptr<KXDrawerCenterContainerView>& centerContainerView() const {
        return centerContainer_;
    }
    // The dimming view of the above-content mode; null until a side first opens so.
    const std::shared_ptr<UIView>& centerContentOverlay() const { return overlay_; }
    // The drawer's frame when open, in the child container: at its edge, its width, the
    // full height less the strip.
    CGRect visibleDrawerFrame(KXDrawerSide side);
    double visibleLeftDrawerWidth() const;
    double visibleRightDrawerWidth() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutomaticallyForwardAppearanceMethods() const override { return false; }
    // The gesture masks, the touch regions and the enabled sides decide.
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer& recognizer, const UITouch& touch) override;
    // The older rotation notices, which the children do not hear. Before the turn a pan
    // under way is cancelled (what it dragged would no longer be under the finger) and
    // the open side's look is reset; during it the shadow takes the new size, its path
    // animated from the old one over the rotation.
    void willRotateToInterfaceOrientation(UIInterfaceOrientation orientation, double duration) override;
    void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                   double duration) override;
    // Keeps the drawers, the centre and the open side; taking them back sets the
    // controllers found and opens that side at once.
    void encodeRestorableStateWithCoder(NSCoder& coder) override;
    void decodeRestorableStateWithCoder(NSCoder& coder) override;
    UIViewControllerPtr childViewControllerForStatusBarStyle() const override;
    UIViewControllerPtr childViewControllerForStatusBarHidden() const override;
    // "none", "left" or "right".
    std::string openSideName() const;

protected:
    friend struct CreateAccess;
    KXDrawerController();

    void updateDrawerVisualState(KXDrawerSide side, double percentVisible);
    void resetDrawerVisualState(KXDrawerSide side);

private:
    void setDrawerViewController(const UIViewControllerPtr& vc, KXDrawerSide side);
    double fittedWidth(double width) const;
    // The block that whenDrawerSettles keeps; run as an animated open or close completes.
    void runSettledBlock();
    void setOpenSide(KXDrawerSide side);
    void setAnimatingDrawer(bool animating);
    void prepareToPresentDrawer(KXDrawerSide side, bool animated);
    void openPushing(KXDrawerSide side, bool animated, double velocity, UIViewAnimationOptions options,
                     Completion completion);
    void openAbove(KXDrawerSide side, bool animated, double velocity, UIViewAnimationOptions options,
                   Completion completion);
    void completeOpening(KXDrawerSide side, bool finished, const Completion& completion);
    void completeClosing(KXDrawerSide side, bool finished, const Completion& completion);
    void setupCenterContentOverlay();
    // Puts the centre in place under an open drawer, the old one gone at once and the new
    // one beginning to appear; NO when it is the centre already.
    bool swapCenterUnderDrawer(const UIViewControllerPtr& center);
    // The new centre's appearance and containment that an animated swap left open.
    void finishCenterSwap(const UIViewControllerPtr& center);
    // After an opening that ends a pan: the centre moves 15 points further and back.
    void applyBounce(KXDrawerSide side);
    void installGestures();
    // The pan exists only while a side is enabled.
    void updatePanHandlersState();
    void tapGestureCallback(UIGestureRecognizer& recognizer);
    void panGestureCallback(UIPanGestureRecognizer& recognizer);
    void panBegan(UIPanGestureRecognizer& pan);
    void panChangedPushing(UIPanGestureRecognizer& pan);
    void panChangedAbove(UIPanGestureRecognizer& pan);
    void panEndedPushing(UIPanGestureRecognizer& pan);
    void panEndedAbove(UIPanGestureRecognizer& pan);
    void setupCenterContentOverlayForPan();
    // A push-mode pan past a side's width gives way ever less.
    double roundedOriginXForDrawerConstraints(double x);
    // The open side changes at once: the old side disappears, the new one appears.
    void switchOpenSide(KXDrawerSide side);
    // Touch regions, in the child container's coordinates.
    CGRect navigationRect();
    bool isPointInCenterContent(CGPoint point);
    bool isPointInBezel(CGPoint point, KXDrawerSide side);
    void updateShadowForCenterView();
    void runGestureCompletion(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    double sideVelocity() const { return openSide_ == KXDrawerSideLeft ? velocityLeft_ : velocityRight_; }

    UIViewControllerPtr center_;
    UIViewControllerPtr leftDrawer_;
    UIViewControllerPtr rightDrawer_;
    double maximumLeftWidth_ = kDefaultWidth;
    double maximumRightWidth_ = kDefaultWidth;
    double velocityLeft_ = kDefaultVelocity;
    double velocityRight_ = kDefaultVelocity;
    bool stretchLeft_ = true;
    bool stretchRight_ = true;
    long leftMode_ = 0;
    long rightMode_ = 0;
    bool leftEnabled_ = true;
    bool rightEnabled_ = true;
    KXDrawerSide openSide_ = KXDrawerSideNone;
    bool animatingDrawer_ = false;
    std::function<void()> settledBlock_;
    unsigned long openMask_ = KXOpenDrawerGestureModeNone;
    unsigned long closeMask_ = KXCloseDrawerGestureModeNone;
    long centerInteraction_ = KXCenterInteractionModeNavigationBarOnly;
    double bezelRange_ = 20;
    double panVelocityThreshold_ = 200;
    bool showsShadow_ = true;
    double shadowRadius_ = 10;
    double shadowOpacity_ = 0.8;
    CGSize shadowOffset_ = CGSizeMake(0, -3);
    std::shared_ptr<UIColor> shadowColor_;
    std::shared_ptr<UIColor> statusBarColor_;
    bool showsStatusBar_ = false;
    VisualStateBlock visualState_;
    GestureBlock gestureStart_;
    GestureBlock gestureCompletion_;
    GestureShouldRecognizeTouchBlock gestureShouldRecognizeTouch_;
    std::shared_ptr<UIView> childContainer_;
    std::shared_ptr<KXDrawerCenterContainerView> centerContainer_;
    std::shared_ptr<UIView> statusBarView_;
    std::shared_ptr<UIView> overlay_;
    std::shared_ptr<UIPanGestureRecognizer> pan_;
    std::shared_ptr<UITapGestureRecognizer> tap_;
    KXDrawerSide panDrawerSide_ = KXDrawerSideNone;

protected:
    CGRect startingPanRect_ = CGRectNull;
};
