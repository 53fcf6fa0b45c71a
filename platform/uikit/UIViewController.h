#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/quartz/CGGeometry.h"
#include "platform/uikit/UIGeometry.h"
#include "platform/uikit/UITraitCollection.h"
#include "platform/uikit/UIViewControllerTransitioning.h"
#include "platform/uikit/UIViewOwner.h"

class NSCoder;
class UIView;
class UIWindow;
class UINavigationItem;
class UITabBarItem;
class UINavigationController;
class UITabBarController;
class UISplitViewController;
class UIPresentationController;
class UIViewController;
class UIViewControllerPreviewing;
class UIViewControllerPreviewingDelegate;

using UIViewControllerPtr = std::shared_ptr<UIViewController>;

enum class UIStatusBarStyle : int { Default = 0, LightContent = 1, DarkContent = 3 };
enum class UIStatusBarAnimation : int { None = 0, Fade = 1, Slide = 2 };

// Orientation masks, with the phone's bit values.
using UIInterfaceOrientationMask = unsigned;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskPortrait = 1 << 1;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskPortraitUpsideDown = 1 << 2;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskLandscapeRight = 1 << 3;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskLandscapeLeft = 1 << 4;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskLandscape =
    UIInterfaceOrientationMaskLandscapeLeft | UIInterfaceOrientationMaskLandscapeRight;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskAll =
    UIInterfaceOrientationMaskPortrait | UIInterfaceOrientationMaskPortraitUpsideDown |
    UIInterfaceOrientationMaskLandscape;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskAllButUpsideDown =
    UIInterfaceOrientationMaskPortrait | UIInterfaceOrientationMaskLandscape;

// Which way up the interface is, with the phone's values.
enum class UIInterfaceOrientation : long {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4,
};

inline bool UIInterfaceOrientationIsLandscape(UIInterfaceOrientation orientation) {
    return orientation == UIInterfaceOrientation::LandscapeLeft ||
           orientation == UIInterfaceOrientation::LandscapeRight;
}

// Where a controller stands in its appearance cycle.
enum class UIViewControllerAppearState { Disappeared, Appearing, Appeared, Disappearing };

// A screen's controller: owns a lazily made root view, takes part in containment
// (parent and child controllers), presents other controllers modally and answers the
// status-bar, orientation and bar questions of the platform.
//
// Appearance: the platform calls viewWillAppear/viewDidAppear/viewWillDisappear/
// viewDidDisappear through beginAppearanceTransition/endAppearanceTransition. A
// container forwards them to the children it shows: the built-in containers do so
// themselves; any other controller forwards to every child whose view lies inside its
// own view, unless shouldAutomaticallyForwardAppearanceMethods answers NO, in which case
// the container drives its children with beginAppearanceTransition itself.
//
// Main thread only.
class UIViewController : public NSObject, public UIViewOwner {
public:
    UIViewController();
    ~UIViewController() override;

    // ---- View -----------------------------------------------------------------------
    // Loads the view on first use: loadView, then viewDidLoad.
    std::shared_ptr<UIView> view();
    // The view when it is loaded, else nil; never loads it.
    std::shared_ptr<UIView> viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<UIView> view);
    void loadViewIfNeeded() { view(); }
    // Makes the root view; the default is a plain view with the main screen's bounds.
    virtual void loadView();
    virtual void viewDidLoad() {}

    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void viewSafeAreaInsetsDidChange() {}
    virtual void traitCollectionDidChange(const UITraitCollection& previous) {}

    // The root view's layout passes, safe-area changes and window moves.
    void ownedViewWillLayoutSubviews() override;
    void ownedViewDidLayoutSubviews() override;
    void ownedViewSafeAreaInsetsDidChange() override;
    void ownedViewDidMoveToWindow() override;

    std::string title() const { return title_; }
    virtual void setTitle(const std::string& title);

    // ---- Appearance -----------------------------------------------------------------
    UIViewControllerAppearState appearState() const { return appearState_; }
    // YES while appearing or appeared.
    bool isVisible() const {
        return appearState_ == UIViewControllerAppearState::Appearing ||
               appearState_ == UIViewControllerAppearState::Appeared;
    }
    virtual bool shouldAutomaticallyForwardAppearanceMethods() const { return true; }
    // Starts an appearance change: viewWillAppear (or viewWillDisappear) unless the
    // controller is already on that way; then the same to the children it shows.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    // Ends it: viewDidAppear (or viewDidDisappear); then the same to those children.
    void endAppearanceTransition();
    // The children that take part in this controller's appearance changes. The
    // built-in containers answer the children they show.
    virtual std::vector<UIViewControllerPtr> childViewControllersForAppearanceForwarding() const;

    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    bool isMovingToParentViewController() const { return movingToParent_; }
    bool isMovingFromParentViewController() const { return movingFromParent_; }

    // ---- Containment ----------------------------------------------------------------
    // A reference to the live list, so that walks over a deep tree copy nothing; a caller
    // that changes the tree while it goes through the list copies it first.
    virtual const std::vector<UIViewControllerPtr>& childViewControllers() const { return children_; }
    UIViewControllerPtr parentViewController() const { return parent_.lock(); }
    // Changes whenever what is below this controller changes: a child added or removed
    // anywhere under it, or a container's list or its choice of child changed there. A
    // cache of something that depends on the controllers below may be kept while it
    // stays the same.
    unsigned long descendantsVersion() const { return descendantsVersion_; }
    // Marks this controller and every one above it as changed below. A container whose
    // own state decides which child it shows calls it when that state changes.
    void noteDescendantsChanged();
    // Adds the child (removing it from an earlier parent) and sends it
    // willMoveToParentViewController with this controller. The caller adds its view and
    // sends didMoveToParentViewController.
    void addChildViewController(const UIViewControllerPtr& child);
    // Sends didMoveToParentViewController(nil) after removing the controller from its
    // parent; the caller sends willMoveToParentViewController(nil) first.
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(const UIViewControllerPtr& parent) {}
    virtual void didMoveToParentViewController(const UIViewControllerPtr& parent) {}

    // The nearest containers above this controller (this one excluded).
    std::shared_ptr<UINavigationController> navigationController() const;
    std::shared_ptr<UITabBarController> tabBarController() const;
    std::shared_ptr<UISplitViewController> splitViewController() const;

    // ---- Presentation ---------------------------------------------------------------
    // Presents `vc` from the controller that provides the presentation context: for the
    // current-context styles the nearest controller (this one first) that defines a
    // presentation context, else the outermost ancestor. A controller that already
    // presents another one logs a warning and presents nothing (the completion is not
    // called). Animated presentations take UIModalTransitionDuration on the clock, or
    // what the presented controller's transitioning delegate's animator makes of it.
    virtual void presentViewController(const UIViewControllerPtr& vc, bool animated,
                                       std::function<void()> completion = nullptr);
    // Dismisses the controller that this controller presents (with everything it
    // presents in turn); without one, asks the presenting controller to dismiss this
    // one (or the presented ancestor that holds it). With nothing to dismiss the
    // completion runs at once.
    virtual void dismissViewControllerAnimated(bool animated, std::function<void()> completion = nullptr);
    UIViewControllerPtr presentedViewController() const { return presented_; }
    // The controller that presented this one or its nearest presented ancestor.
    UIViewControllerPtr presentingViewController() const;
    UIModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
    void setModalPresentationStyle(UIModalPresentationStyle style) { modalPresentationStyle_ = style; }
    UIModalTransitionStyle modalTransitionStyle() const { return modalTransitionStyle_; }
    void setModalTransitionStyle(UIModalTransitionStyle style) { modalTransitionStyle_ = style; }
    bool isModalInPresentation() const { return modalInPresentation_; }
    void setModalInPresentation(bool modal) { modalInPresentation_ = modal; }
    bool definesPresentationContext() const { return definesPresentationContext_; }
    void setDefinesPresentationContext(bool defines) { definesPresentationContext_ = defines; }
    // Held weakly, as the platform does.
    std::shared_ptr<UIViewControllerTransitioningDelegate> transitioningDelegate() const {
        return transitioningDelegate_.lock();
    }
    void setTransitioningDelegate(const std::shared_ptr<UIViewControllerTransitioningDelegate>& delegate) {
        transitioningDelegate_ = delegate;
    }
    // The presentation controller that will manage (or manages) this controller's
    // presentation; made on first use, kept until the controller is presented again.
    std::shared_ptr<UIPresentationController> presentationController();
    std::shared_ptr<UIPresentationController> presentationControllerIfLoaded() const {
        return presentationController_;
    }
    // The coordinator of the transition this controller (or a container above it) is
    // going through; nil when none runs.
    std::shared_ptr<UIViewControllerTransitionCoordinator> transitionCoordinator() const;

    // ---- Peek and pop ---------------------------------------------------------------
    // The size the controller's content would like when shown smaller than the screen
    // (as a peek preview); zero when it has no preference.
    CGSize preferredContentSize() const { return preferredContentSize_; }
    void setPreferredContentSize(CGSize size) { preferredContentSize_ = size; }
    // Lets the user peek, by pressing on the source view, at previews the delegate
    // supplies (UIViewControllerPreviewing.h); nil without a delegate or a view. A new
    // registration for the same view replaces the earlier one.
    std::shared_ptr<UIViewControllerPreviewing> registerForPreviewingWithDelegate(
        const std::shared_ptr<UIViewControllerPreviewingDelegate>& delegate,
        const std::shared_ptr<UIView>& sourceView);
    // Platform side: the registrations whose delegate and source view live, oldest first.
    std::vector<std::shared_ptr<UIViewControllerPreviewing>> previewingContexts() const;

    // ---- Bars and items -------------------------------------------------------------
    virtual std::shared_ptr<UINavigationItem> navigationItem();
    virtual std::shared_ptr<UITabBarItem> tabBarItem();
    virtual void setTabBarItem(std::shared_ptr<UITabBarItem> item);
    virtual bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }
    UIRectEdge edgesForExtendedLayout() const { return edgesForExtendedLayout_; }
    void setEdgesForExtendedLayout(UIRectEdge edges) { edgesForExtendedLayout_ = edges; }
    bool extendedLayoutIncludesOpaqueBars() const { return extendedLayoutIncludesOpaqueBars_; }
    void setExtendedLayoutIncludesOpaqueBars(bool includes) { extendedLayoutIncludesOpaqueBars_ = includes; }
    UIEdgeInsets additionalSafeAreaInsets() const { return additionalSafeAreaInsets_; }
    void setAdditionalSafeAreaInsets(const UIEdgeInsets& insets);
    // Insets a container adds to a child's safe area (bars); the child's view safe area
    // is the window's, plus these, plus additionalSafeAreaInsets.
    UIEdgeInsets containerSafeAreaInsets() const { return containerSafeAreaInsets_; }
    void setContainerSafeAreaInsets(const UIEdgeInsets& insets);

    // ---- Status bar, orientation, home indicator --------------------------------------
    virtual UIStatusBarStyle preferredStatusBarStyle() const { return UIStatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual UIStatusBarAnimation preferredStatusBarUpdateAnimation() const {
        return UIStatusBarAnimation::Fade;
    }
    virtual UIViewControllerPtr childViewControllerForStatusBarStyle() const { return nullptr; }
    virtual UIViewControllerPtr childViewControllerForStatusBarHidden() const { return nullptr; }
    // Asks the platform to read the status-bar answers again (counted, for tests).
    void setNeedsStatusBarAppearanceUpdate();
    int statusBarAppearanceUpdateCount() const { return statusBarUpdates_; }
    virtual UIInterfaceOrientationMask supportedInterfaceOrientations() const;
    virtual bool shouldAutorotate() const { return true; }
    virtual bool prefersHomeIndicatorAutoHidden() const { return false; }
    virtual UIViewControllerPtr childViewControllerForHomeIndicatorAutoHidden() const { return nullptr; }
    void setNeedsUpdateOfHomeIndicatorAutoHidden() { ++homeIndicatorUpdates_; }
    int homeIndicatorUpdateCount() const { return homeIndicatorUpdates_; }
    void setNeedsUpdateOfSupportedInterfaceOrientations() {}
    // The older rotation notices: the window sends them to its root controller only
    // (UIWindow::rotateToInterfaceOrientation); a container that wants its children to
    // hear them passes them on itself. The second comes inside the rotation's animation,
    // once the views have their new size.
    virtual void willRotateToInterfaceOrientation(UIInterfaceOrientation orientation, double duration) {}
    virtual void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                           double duration) {}

    // ---- State restoration ----------------------------------------------------------
    // What the controller keeps across a relaunch, and how it takes it back. The platform
    // restores no state by itself: whoever restores a controller calls them.
    virtual void encodeRestorableStateWithCoder(NSCoder& coder) {}
    virtual void decodeRestorableStateWithCoder(NSCoder& coder) {}

    // ---- Traits ---------------------------------------------------------------------
    UIUserInterfaceStyle overrideUserInterfaceStyle() const { return overrideUserInterfaceStyle_; }
    void setOverrideUserInterfaceStyle(UIUserInterfaceStyle style);
    // This controller's override, else its parent's or presenter's, else its window's.
    UITraitCollection traitCollection() const;

    // ---- Controller tree dump -------------------------------------------------------
    // What the printable controller tree shows after the class name: a component id for
    // an engine screen, for instance. Empty by default.
    virtual std::string dumpIdentifier() const { return ""; }

    // The window that shows this controller's view, if any.
    std::shared_ptr<UIWindow> viewWindow() const;

    // ---- Platform side --------------------------------------------------------------
    // Containers and presentations announce the transitions they run.
    // Held weakly: the transition's runner owns it.
    void setTransitionCoordinator(const std::shared_ptr<UIViewControllerTransitionCoordinator>& coordinator) {
        transitionCoordinator_ = coordinator;
    }
    void setBeingPresented(bool being) { beingPresented_ = being; }
    void setBeingDismissed(bool being) { beingDismissed_ = being; }
    void setMovingToParent(bool moving) { movingToParent_ = moving; }
    void setMovingFromParent(bool moving) { movingFromParent_ = moving; }
    // Presentation links, kept by the presentation machinery.
    void setPresentedViewController(UIViewControllerPtr vc) { presented_ = std::move(vc); }
    void setPresentingViewControllerLink(const UIViewControllerPtr& vc) { presenting_ = vc; }
    UIViewControllerPtr directPresentingViewController() const { return presenting_.lock(); }
    // Called when a child replaced its tab bar item (the tab bar controller refreshes).
    virtual void childTabBarItemDidChange(const UIViewControllerPtr& child) {}

protected:
    // The bounds a new root view takes: the main screen's.
    virtual CGRect defaultViewFrame() const;
    // Containers place their bars and children's views here, in every layout pass of
    // their root view (after viewWillLayoutSubviews).
    virtual void layoutContainer() {}
    // Around the forwarding of an appearance change to the children (begin: of
    // beginAppearanceTransition; else of endAppearanceTransition). Containers put the
    // child they show in place and tell their delegates here.
    virtual void appearanceTransitionWillForward(bool begin) {}
    virtual void appearanceTransitionDidForward(bool begin) {}

private:
    void applySafeAreaInsetsToView();
    void notifyTraitChange(UIUserInterfaceStyle previous);

    std::shared_ptr<UIView> view_;
    bool loadingView_ = false;
    std::string title_;
    std::vector<UIViewControllerPtr> children_;
    std::weak_ptr<UIViewController> parent_;
    unsigned long descendantsVersion_ = 0;

    UIViewControllerAppearState appearState_ = UIViewControllerAppearState::Disappeared;
    bool lastAppearanceAnimated_ = false;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    bool movingToParent_ = false;
    bool movingFromParent_ = false;

    UIViewControllerPtr presented_;
    std::weak_ptr<UIViewController> presenting_;
    UIModalPresentationStyle modalPresentationStyle_ = UIModalPresentationStyle::Automatic;
    UIModalTransitionStyle modalTransitionStyle_ = UIModalTransitionStyle::CoverVertical;
    bool modalInPresentation_ = false;
    bool definesPresentationContext_ = false;
    std::weak_ptr<UIViewControllerTransitioningDelegate> transitioningDelegate_;
    std::shared_ptr<UIPresentationController> presentationController_;
    std::weak_ptr<UIViewControllerTransitionCoordinator> transitionCoordinator_;

    CGSize preferredContentSize_ = CGSizeZero;
    std::vector<std::shared_ptr<UIViewControllerPreviewing>> previewingContexts_;

    std::shared_ptr<UINavigationItem> navigationItem_;
    std::shared_ptr<UITabBarItem> tabBarItem_;
    bool hidesBottomBarWhenPushed_ = false;
    UIRectEdge edgesForExtendedLayout_ = UIRectEdgeAll;
    bool extendedLayoutIncludesOpaqueBars_ = false;
    UIEdgeInsets additionalSafeAreaInsets_;
    UIEdgeInsets containerSafeAreaInsets_;

    int statusBarUpdates_ = 0;
    int homeIndicatorUpdates_ = 0;
    UIUserInterfaceStyle overrideUserInterfaceStyle_ = UIUserInterfaceStyle::Unspecified;
};
