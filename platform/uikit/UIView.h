#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSObject.h"
#include "platform/quartz/CALayer.h"
#include "platform/quartz/CGAffineTransform.h"
#include "platform/quartz/CGGeometry.h"
#include "platform/uikit/NSLayoutConstraint.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIEvent.h"
#include "platform/uikit/UIGeometry.h"
#include "platform/uikit/UITraitCollection.h"
#include "platform/uikit/UIViewOwner.h"

class UIGestureRecognizer;
class UIImage;
class UITouch;

enum class UIViewContentMode {
    ScaleToFill = 0,
    ScaleAspectFit = 1,
    ScaleAspectFill = 2,
    Redraw = 3,
    Center = 4,
    Top = 5,
    Bottom = 6,
    Left = 7,
    Right = 8,
    TopLeft = 9,
    TopRight = 10,
    BottomLeft = 11,
    BottomRight = 12,
};

enum class UISemanticContentAttribute {
    Unspecified = 0,
    Playback = 1,
    Spatial = 2,
    ForceLeftToRight = 3,
    ForceRightToLeft = 4,
};

using UIViewAutoresizing = unsigned;
inline constexpr UIViewAutoresizing UIViewAutoresizingNone = 0;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleLeftMargin = 1 << 0;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleWidth = 1 << 1;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleRightMargin = 1 << 2;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleTopMargin = 1 << 3;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleHeight = 1 << 4;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleBottomMargin = 1 << 5;

using UIViewAnimationOptions = unsigned long;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionLayoutSubviews = 1 << 0;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionAllowUserInteraction = 1 << 1;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionBeginFromCurrentState = 1 << 2;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionRepeat = 1 << 3;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionAutoreverse = 1 << 4;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionOverrideInheritedDuration = 1 << 5;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionOverrideInheritedCurve = 1 << 6;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionAllowAnimatedContent = 1 << 7;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionShowHideTransitionViews = 1 << 8;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionOverrideInheritedOptions = 1 << 9;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveEaseInOut = 0 << 16;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveEaseIn = 1 << 16;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveEaseOut = 2 << 16;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveLinear = 3 << 16;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionNone = 0 << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionFlipFromLeft = 1 << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionFlipFromRight = 2 << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionCurlUp = 3 << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionCurlDown = 4 << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionCrossDissolve = 5 << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionFlipFromTop = 6 << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionFlipFromBottom = 7 << 20;

using UIViewKeyframeAnimationOptions = unsigned long;
inline constexpr UIViewKeyframeAnimationOptions UIViewKeyframeAnimationOptionCalculationModeLinear = 0 << 10;
inline constexpr UIViewKeyframeAnimationOptions UIViewKeyframeAnimationOptionCalculationModeDiscrete = 1
                                                                                                       << 10;
inline constexpr UIViewKeyframeAnimationOptions UIViewKeyframeAnimationOptionCalculationModePaced = 2 << 10;
inline constexpr UIViewKeyframeAnimationOptions UIViewKeyframeAnimationOptionCalculationModeCubic = 3 << 10;

// A headless view: geometry, an ordered tree, appearance flags, layout hooks, hit
// testing, coordinate conversion, animations (UIView+Animation in UIViewAnimation.cpp)
// and drawing into images. Make views with create(frame) (or a subclass's create), since
// the tree hands out shared pointers to itself.
class UIView : public NSObject {
public:
    static std::shared_ptr<UIView> create(CGRect frame = CGRectZero);
    ~UIView() override;

    // --- geometry --------------------------------------------------------------------
    // The frame in the superview's coordinates: the bounds, turned by the transform about
    // the centre, placed at the centre. With a transform that is not the identity the
    // frame is the smallest rectangle holding the transformed bounds.
    CGRect frame() const;
    // Sets the centre and the bounds size (the size divided by the transform's scale
    // when the transform is not the identity).
    // Virtual: views that follow their frame (a camera preview) override it and call this.
    virtual void setFrame(CGRect frame);
    CGRect bounds() const { return layer()->bounds(); }
    void setBounds(CGRect bounds);
    // The layer's position (where its anchor point sits in the superview).
    CGPoint center() const { return layer()->position(); }
    void setCenter(CGPoint center);
    // The affine part of the layer's transform.
    CGAffineTransform transform() const { return layer()->affineTransform(); }
    void setTransform(const CGAffineTransform& transform);

    // The view's layer: its geometry is the view's (frame, bounds, centre and transform
    // read and write the layer), and it mirrors the view tree, hidden, alpha, background
    // colour and clipping. Made on first use with layerClass().
    std::shared_ptr<CALayer> layer() const;
    // Corner radius of the layer (a convenience the engine uses a lot).
    CGFloat cornerRadius() const { return layer()->cornerRadius(); }
    void setCornerRadius(CGFloat radius) { layer()->setCornerRadius(radius); }

    // --- hierarchy -------------------------------------------------------------------
    std::shared_ptr<UIView> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
    // Adding a view that has another superview moves it; adding a view to itself or to
    // one of its own descendants raises NSInvalidArgumentException.
    void addSubview(const std::shared_ptr<UIView>& view);
    void insertSubview(const std::shared_ptr<UIView>& view, size_t index);
    void insertSubviewBelowSubview(const std::shared_ptr<UIView>& view,
                                   const std::shared_ptr<UIView>& sibling);
    void insertSubviewAboveSubview(const std::shared_ptr<UIView>& view,
                                   const std::shared_ptr<UIView>& sibling);
    void bringSubviewToFront(const std::shared_ptr<UIView>& view);
    void sendSubviewToBack(const std::shared_ptr<UIView>& view);
    void exchangeSubviewAtIndex(size_t index1, size_t index2);
    void removeFromSuperview();
    bool isDescendantOfView(const std::shared_ptr<UIView>& view) const;
    // The receiver when its tag matches, else the first match depth first, subviews in
    // order; nil when none.
    std::shared_ptr<UIView> viewWithTag(long tag);

    // The window the view is in: the nearest of itself and its ancestors that is a window
    // (isWindow()); nil when none. UIWindow is a UIView subclass that answers YES.
    std::shared_ptr<UIView> window() const;
    virtual bool isWindow() const { return false; }

    // --- appearance ------------------------------------------------------------------
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    bool isHidden() const { return layer()->isHidden(); }
    virtual void setHidden(bool hidden);
    CGFloat alpha() const { return alpha_; }
    virtual void setAlpha(CGFloat alpha);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    std::shared_ptr<UIColor> backgroundColor() const { return backgroundColor_; }
    virtual void setBackgroundColor(std::shared_ptr<UIColor> color);
    bool clipsToBounds() const { return layer()->masksToBounds(); }
    void setClipsToBounds(bool clips);
    UIViewContentMode contentMode() const { return contentMode_; }
    virtual void setContentMode(UIViewContentMode mode);
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    UIViewAutoresizing autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(UIViewAutoresizing mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool value) { autoresizesSubviews_ = value; }
    UISemanticContentAttribute semanticContentAttribute() const { return semanticContentAttribute_; }
    void setSemanticContentAttribute(UISemanticContentAttribute attribute) {
        semanticContentAttribute_ = attribute;
    }

    // The view's own tint, else its superview's, else the system tint.
    std::shared_ptr<UIColor> tintColor() const;
    void setTintColor(std::shared_ptr<UIColor> color);
    // Called on the view and every descendant that inherits the tint when it changes.
    virtual void tintColorDidChange() {}

    // The traits of the view: the nearest override of the interface style on the view or
    // an ancestor, else the current trait collection's style.
    UITraitCollection traitCollection() const;
    UIUserInterfaceStyle overrideUserInterfaceStyle() const { return overrideUserInterfaceStyle_; }
    void setOverrideUserInterfaceStyle(UIUserInterfaceStyle style) { overrideUserInterfaceStyle_ = style; }

    // --- accessibility ---------------------------------------------------------------
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string identifier) {
        accessibilityIdentifier_ = std::move(identifier);
    }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
    bool isAccessibilityElement() const { return isAccessibilityElement_; }
    void setIsAccessibilityElement(bool value) { isAccessibilityElement_ = value; }
    bool accessibilityElementsHidden() const { return accessibilityElementsHidden_; }
    void setAccessibilityElementsHidden(bool value) { accessibilityElementsHidden_ = value; }

    // --- layout ----------------------------------------------------------------------
    // Marks the view for layout; a layout pass runs on the next turn of the main queue
    // (or at layoutIfNeeded).
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out the view when marked, then its subviews, depth first.
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    virtual CGSize sizeThatFits(CGSize size) const;
    void sizeToFit();
    // (-1, -1) is "no intrinsic metric" in either dimension.
    virtual CGSize intrinsicContentSize() const;
    void invalidateIntrinsicContentSize() { setNeedsLayout(); }

    // The insets of the safe area within the view: the superview's safe area cut to the
    // view's bounds, plus additionalSafeAreaInsets. A view without superview answers
    // rootSafeAreaInsets() (a window answers the screen's).
    UIEdgeInsets safeAreaInsets() const { return safeAreaInsets_; }
    CGRect safeAreaLayoutGuideFrame() const { return UIEdgeInsetsInsetRect(bounds(), safeAreaInsets_); }
    // Extra insets that a view controller adds to its view's safe area.
    UIEdgeInsets additionalSafeAreaInsets() const { return additionalSafeAreaInsets_; }
    void setAdditionalSafeAreaInsets(UIEdgeInsets insets);
    virtual void safeAreaInsetsDidChange() {}
    // Recomputes the safe area of the view and its descendants, calling
    // safeAreaInsetsDidChange (and asking for layout) where it changed. A window calls it
    // when the screen's insets change. Geometry, tree and inset changes recompute the
    // views they can have changed by themselves.
    void updateSafeAreaInsets();
    UIEdgeInsets layoutMargins() const { return layoutMargins_; }
    void setLayoutMargins(UIEdgeInsets margins);

    // Constraint records (see NSLayoutConstraint).
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizingMask_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool value) { translatesAutoresizingMask_ = value; }
    const std::vector<NSLayoutConstraintPtr>& constraints() const { return constraints_; }
    void addConstraint(const NSLayoutConstraintPtr& constraint);
    void removeConstraint(const NSLayoutConstraintPtr& constraint);
    NSLayoutAnchor widthAnchor() { return {weakSelf<UIView>(), NSLayoutAttribute::Width}; }
    NSLayoutAnchor heightAnchor() { return {weakSelf<UIView>(), NSLayoutAttribute::Height}; }
    NSLayoutAnchor topAnchor() { return {weakSelf<UIView>(), NSLayoutAttribute::Top}; }
    NSLayoutAnchor bottomAnchor() { return {weakSelf<UIView>(), NSLayoutAttribute::Bottom}; }
    NSLayoutAnchor leadingAnchor() { return {weakSelf<UIView>(), NSLayoutAttribute::Leading}; }
    NSLayoutAnchor trailingAnchor() { return {weakSelf<UIView>(), NSLayoutAttribute::Trailing}; }
    NSLayoutAnchor centerXAnchor() { return {weakSelf<UIView>(), NSLayoutAttribute::CenterX}; }
    NSLayoutAnchor centerYAnchor() { return {weakSelf<UIView>(), NSLayoutAttribute::CenterY}; }
    NSLayoutAnchor safeAreaLayoutGuideBottomAnchor() {
        return {weakSelf<UIView>(), NSLayoutAttribute::Bottom, true};
    }
    // The constant of the active required-or-highest-priority Equal constraint on the
    // view's own width or height, when there is one.
    std::optional<CGFloat> constrainedConstant(NSLayoutAttribute attribute) const;

    // --- coordinates and hit testing -------------------------------------------------
    // Between this view's bounds coordinates and another view's; a nil view means the
    // window (the root of the tree).
    CGPoint convertPointToView(CGPoint point, const std::shared_ptr<UIView>& view) const;
    CGPoint convertPointFromView(CGPoint point, const std::shared_ptr<UIView>& view) const;
    CGRect convertRectToView(CGRect rect, const std::shared_ptr<UIView>& view) const;
    CGRect convertRectFromView(CGRect rect, const std::shared_ptr<UIView>& view) const;
    // Selector-style names of the same operations.
    CGPoint convertPoint(CGPoint point, const std::shared_ptr<UIView>& toView) const {
        return convertPointToView(point, toView);
    }
    CGRect convertRect(CGRect rect, const std::shared_ptr<UIView>& toView) const {
        return convertRectToView(rect, toView);
    }

    // The deepest visible, interactive view under the point (in this view's coordinates):
    // subviews from front to back, then the view itself; nil when the point is outside
    // or the view is hidden, not interactive or almost transparent (alpha < 0.01).
    virtual std::shared_ptr<UIView> hitTest(CGPoint point, const UIEventPtr& event);
    virtual bool pointInside(CGPoint point, const UIEventPtr& event) const;

    // --- gestures --------------------------------------------------------------------
    void addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const {
        return gestureRecognizers_;
    }
    // Asked before one of the view's recognisers begins (or recognises); NO makes it fail.
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) { return true; }

    // --- touches (the responder methods) ---------------------------------------------
    // The synthetic gesture driver delivers touches to the hit-tested view; by default a
    // view passes them on to its superview.
    using Touches = std::vector<std::shared_ptr<UITouch>>;
    virtual void touchesBegan(const Touches& touches, const UIEventPtr& event);
    virtual void touchesMoved(const Touches& touches, const UIEventPtr& event);
    virtual void touchesEnded(const Touches& touches, const UIEventPtr& event);
    virtual void touchesCancelled(const Touches& touches, const UIEventPtr& event);

    // --- animations (UIViewAnimation.cpp) ------------------------------------------
    // The block's changes apply at once; the completion runs on the main queue when the
    // platform clock reaches delay + duration, with finished = YES. It gets NO when the
    // animation was cancelled first: removeAllAnimations on a view that the block
    // changed cancels it, and the completion runs on the next turn of the main queue.
    // A later animation of the same view does not cancel an earlier one (animations
    // add up, as on the phone). Each animation also holds the current CATransaction
    // open until it ends, so transaction completions wait for view animations.
    using AnimationBlock = std::function<void()>;
    using CompletionBlock = std::function<void(bool finished)>;
    static void animateWithDuration(double duration, double delay, UIViewAnimationOptions options,
                                    const AnimationBlock& animations, CompletionBlock completion);
    static void animateWithDuration(double duration, const AnimationBlock& animations,
                                    CompletionBlock completion = {});
    // usingSpringWithDamping:initialSpringVelocity: (the spring only shapes the curve).
    static void animateWithDuration(double duration, double delay, CGFloat dampingRatio, CGFloat velocity,
                                    UIViewAnimationOptions options, const AnimationBlock& animations,
                                    CompletionBlock completion);
    static void transitionWithView(const std::shared_ptr<UIView>& view, double duration,
                                   UIViewAnimationOptions options, const AnimationBlock& animations,
                                   CompletionBlock completion);
    // Puts toView in fromView's place in its superview (at its index) and removes fromView;
    // with UIViewAnimationOptionShowHideTransitionViews it hides fromView and shows toView
    // instead.
    static void transitionFromView(const std::shared_ptr<UIView>& fromView,
                                   const std::shared_ptr<UIView>& toView, double duration,
                                   UIViewAnimationOptions options, CompletionBlock completion);
    static void animateKeyframesWithDuration(double duration, double delay,
                                             UIViewKeyframeAnimationOptions options,
                                             const AnimationBlock& animations, CompletionBlock completion);
    // Inside a keyframe animation's block: runs the frame's block at once.
    static void addKeyframeWithRelativeStartTime(double frameStartTime, double frameDuration,
                                                 const AnimationBlock& animations);
    // Runs the block with animations off: animations started inside complete at once
    // (next main-queue turn) instead of after their duration.
    static void performWithoutAnimation(const AnimationBlock& actions);
    static bool areAnimationsEnabled();
    static void setAnimationsEnabled(bool enabled);
    // The duration of the animation block being run; 0 outside one.
    static double inheritedAnimationDuration();
    // Cancels the running view animations that changed this view (see above).
    void removeAllAnimations();
    // YES while a view animation that changed this view has not ended.
    bool hasRunningAnimations() const;

    // --- drawing (UIViewDrawing.cpp) ------------------------------------------------
    // Draws the view's own content into the current UIGraphics context, in the view's
    // bounds coordinates, after its background. Labels draw their text, image views their
    // image; a plain view draws nothing.
    virtual void drawRect(CGRect rect) {}
    // Draws the view and its visible subviews (background colours, corner radii,
    // clipping, alpha, borders and each view's drawRect) into the current UIGraphics
    // context, scaled so that the view's bounds fill `rect`. NO when there is no context.
    bool drawViewHierarchyInRect(CGRect rect, bool afterScreenUpdates = true);
    // The view tree rendered into an image of the bounds' size (scale 0: the screen's).
    std::shared_ptr<UIImage> renderImage(CGFloat scale = 0);
    // A new view with the view's frame that shows what the view looks like now (an image
    // view holding the rendered image, reporting the class name "_UIReplicantView").
    std::shared_ptr<UIView> snapshotViewAfterScreenUpdates(bool afterUpdates);

    // --- names and dumps -------------------------------------------------------------
    // The class name this view reports at run time; some code looks views up by it.
    // Defaults to className(); setRuntimeClassName makes a plain view stand in for a
    // private platform class.
    virtual std::string runtimeClassName() const;
    void setRuntimeClassName(std::string name) { runtimeClassName_ = std::move(name); }
    // What the view tree dump shows of the view's content ("text='Hi'", "image=icon");
    // empty for a plain view.
    virtual std::string dumpDetails() const { return {}; }
    std::string description() const override;

    // --- hooks -----------------------------------------------------------------------
    // The controller whose root view this is (held weakly): it hears of layout passes,
    // safe-area changes and moves between windows after the view's own hooks.
    std::shared_ptr<UIViewOwner> owner() const { return owner_.lock(); }
    void setOwner(std::weak_ptr<UIViewOwner> owner) { owner_ = std::move(owner); }
    virtual void willMoveToSuperview(const std::shared_ptr<UIView>& newSuperview) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(const std::shared_ptr<UIView>& newWindow) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(const std::shared_ptr<UIView>& subview) {}
    virtual void willRemoveSubview(const std::shared_ptr<UIView>& subview) {}

    // --- associated objects ------------------------------------------------------------
    // Objects that other code keeps on the view, one per key, released with the view (or
    // when replaced, or set to nil). Main thread.
    void setAssociatedObject(const void* key, std::shared_ptr<void> object);
    std::shared_ptr<void> associatedObject(const void* key) const;

    // --- observation (key-value observing of the geometry) -----------------------------
    // Blocks told "frame", "center" or "bounds" after a change of that key (setting the
    // frame reports the centre and the bounds that moved with it as well); subclasses
    // report keys of their own ("contentSize" of a scroll view).
    using GeometryObserver = std::function<void(const std::string& keyPath)>;
    void addGeometryObserver(const void* observer, GeometryObserver block);
    void removeGeometryObserver(const void* observer);

    // --- responder (UIViewResponder.cpp) ---------------------------------------------
    // One view of the app is the first responder at a time: becoming it needs a window and
    // the current one's resignation; the system keyboard (UIKeyboardSystem) shows the first
    // responder's input view and accessory while it holds the status.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // Resigns the first responder when it is this view or inside it; NO when it refused.
    bool endEditing(bool force);
    // What the keyboard shows for the view: an input view (nil: the system keyboard), or
    // the input view of an input view controller, and an accessory above either.
    virtual std::shared_ptr<UIView> inputView() const { return nullptr; }
    virtual std::shared_ptr<class UIInputViewController> inputViewController() const { return nullptr; }
    virtual std::shared_ptr<UIView> inputAccessoryView() const;
    // A per-instance replacement of inputAccessoryView (nil block: the class's own), where
    // one would subclass a view's class at run time to answer another accessory.
    using InputAccessoryHook = std::function<std::shared_ptr<UIView>()>;
    void setInputAccessoryViewHook(InputAccessoryHook hook) { inputAccessoryHook_ = std::move(hook); }
    bool hasInputAccessoryViewHook() const { return static_cast<bool>(inputAccessoryHook_); }
    // Makes the keyboard show the first responder's current input views.
    void reloadInputViews();

protected:
    friend struct CreateAccess;
    UIView();
    // The layer a view of this class is made with (CALayer; a subclass may answer a
    // CAShapeLayer or its own kind).
    virtual std::shared_ptr<CALayer> layerClass() const { return CALayer::layer(); }
    // Answered by a view without superview (a window answers the screen's safe area).
    virtual UIEdgeInsets rootSafeAreaInsets() const { return UIEdgeInsetsZero; }

private:
    void insertSubviewAt(const std::shared_ptr<UIView>& view, size_t index);
    // Puts the subview's layer among this view's sublayers where its place among the
    // subviews says (next to its neighbours' layers; other sublayers stay where they are).
    void placeLayerOf(const std::shared_ptr<UIView>& subview);
    void detachFromSuperview(bool notify);
    enum class SafeAreaRefresh {
        // This view, and its subviews (the same way) when its safe area changed.
        Changed,
        // The same, and its subviews in any case: its bounds changed.
        WithSubviews,
        // This view and every descendant.
        Subtree,
    };
    void refreshSafeAreaInsets(SafeAreaRefresh scope);
    void boundsSizeChanged(CGSize oldSize);
    void autoresize(CGSize oldSuperSize, CGSize newSuperSize);
    void notifyTintChanged();
    void notifyWindowChange(const std::shared_ptr<UIView>& oldWindow,
                            const std::shared_ptr<UIView>& newWindow, bool after);
    // This view's bounds coordinates to its superview's, and back.
    CGPoint toSuperview(CGPoint point) const;
    CGPoint fromSuperview(CGPoint point) const;
    CGPoint toRoot(CGPoint point) const;
    CGPoint fromRoot(CGPoint point) const;

    mutable std::shared_ptr<CALayer> layer_;

    std::weak_ptr<UIView> superview_;
    std::vector<std::shared_ptr<UIView>> subviews_;

    long tag_ = 0;
    CGFloat alpha_ = 1;
    bool opaque_ = true;
    std::shared_ptr<UIColor> backgroundColor_;
    UIViewContentMode contentMode_ = UIViewContentMode::ScaleToFill;
    bool userInteractionEnabled_ = true;
    UIViewAutoresizing autoresizingMask_ = UIViewAutoresizingNone;
    bool autoresizesSubviews_ = true;
    UISemanticContentAttribute semanticContentAttribute_ = UISemanticContentAttribute::Unspecified;
    std::shared_ptr<UIColor> tintColor_;
    UIUserInterfaceStyle overrideUserInterfaceStyle_ = UIUserInterfaceStyle::Unspecified;

    std::string accessibilityIdentifier_;
    std::string accessibilityLabel_;
    bool isAccessibilityElement_ = false;
    bool accessibilityElementsHidden_ = false;

    bool needsLayout_ = false;
    UIEdgeInsets safeAreaInsets_ = UIEdgeInsetsZero;
    UIEdgeInsets additionalSafeAreaInsets_ = UIEdgeInsetsZero;
    UIEdgeInsets layoutMargins_ = {8, 8, 8, 8};
    bool translatesAutoresizingMask_ = true;
    std::vector<NSLayoutConstraintPtr> constraints_;

    std::vector<std::shared_ptr<UIGestureRecognizer>> gestureRecognizers_;
    std::string runtimeClassName_;
    std::weak_ptr<UIViewOwner> owner_;
    InputAccessoryHook inputAccessoryHook_;
    struct GeometryObservation {
        const void* observer;
        GeometryObserver block;
    };
    std::vector<GeometryObservation> geometryObservers_;
    std::map<const void*, std::shared_ptr<void>> associatedObjects_;
    void notifyGeometryObservers(CGRect oldFrame, CGRect oldBounds, CGPoint oldCenter, bool frameSet);

protected:
    // Tells the geometry observers of a change of a subclass's own key.
    void notifyGeometryObserversOfKey(const std::string& keyPath);
    // For subclasses whose defaults differ (labels and buttons are accessibility elements).
    void setDefaultAccessibilityElement(bool value) { isAccessibilityElement_ = value; }
};

using UIViewPtr = std::shared_ptr<UIView>;
