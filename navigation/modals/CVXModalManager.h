#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/uikit/UIPresentationController.h"
#include "platform/uikit/UIViewController.h"

class CVXModalManagerEventHandler;
class ScreenAnimationController;
class RCTHost;
class UIWindow;

// Presents and dismisses the modals of the command executor on the main window.
//
// A modal is presented from the top-most presented controller and listed (as the root-most
// controller of its tree) once its presentation has completed. A modal on top is
// dismissed as its options say; one covered by others goes at once, without animation, and
// the ones above it, which the platform dismisses with it, are presented again in their
// order. Each modal is reported dismissed once, however many requests name it. A modal whose "showModal" or
// "dismissModal" animation options ask for a custom transition gets a screen animation controller as its
// transitioning delegate (the reversed one for a single dismissal). The user's swipe on a sheet dismisses it
// ("CVX.ModalDismissed"), or, when the modal refuses, is reported as an attempt
// ("CVX.ModalAttemptedToDismiss").
//
// Completions run when the platform has finished; one whose presentation or dismissal the
// platform did not carry out is dropped without being called. Main thread.
class CVXModalManager : public NSObject, public UIAdaptivePresentationControllerDelegate {
public:
    using ShowCompletion = std::function<void(const std::string& componentId)>;
    using Completion = std::function<void()>;

    CVXModalManager(std::shared_ptr<RCTHost> host, std::shared_ptr<CVXModalManagerEventHandler> eventHandler,
                    std::shared_ptr<UIWindow> mainWindow);

    // Raises "ShowUnknownModal" for a nil controller.
    void showModal(const UIViewControllerPtr& vc, bool animated, ShowCompletion completion);
    // Dismisses the modal that holds `vc` (see above); nothing happens for nil (the
    // completion is not called).
    void dismissModal(const UIViewControllerPtr& vc, bool animated, Completion completion);
    // Dismisses everything the main window's root presents, reporting all listed modals in
    // one event at once; with nothing presented the completion runs at once.
    void dismissAllModalsAnimated(bool animated, Completion completion);
    // A new root replaces the main window's root, and its modals go with it, in two steps
    // around the old root's teardown: first every modal screen hears that it disappeared
    // (top first); then the modals leave the window at once, transitions under way ending
    // first, and the lists are emptied. Nothing is reported dismissed.
    void modalsWillGoWithRoot();
    void removeModalsOfRoot();

    // Takes the modal off the list and reports it (once).
    void dismissedModal(const UIViewControllerPtr& vc);
    // Dismisses, without animation, a search controller that the controller presents.
    void dismissSearchController(const UIViewControllerPtr& vc);

    UIViewControllerPtr rootViewController() const;
    // From the root, what is presented in turn, leaving out what is being dismissed.
    UIViewControllerPtr topPresentedVC() const;
    static UIViewControllerPtr topViewControllerParent(const UIViewControllerPtr& vc);

    const std::vector<UIViewControllerPtr>& presentedModals() const { return presentedModals_; }
    // The dismissals of modals on top still under way.
    const std::vector<UIViewControllerPtr>& pendingDismissals() const { return pendingDismissals_; }
    // The custom transitions of the last animated presentation and dismissal (a
    // controller holds its transitioning delegate weakly, so the manager keeps them).
    const std::shared_ptr<ScreenAnimationController>& showModalTransitionDelegate() const {
        return showModalTransitionDelegate_;
    }
    const std::shared_ptr<ScreenAnimationController>& dismissModalTransitionDelegate() const {
        return dismissModalTransitionDelegate_;
    }

    // ---- UIAdaptivePresentationControllerDelegate --------------------------------------
    void presentationControllerDidDismiss(const std::shared_ptr<UIPresentationController>& pc) override;
    void presentationControllerDidAttemptToDismiss(
        const std::shared_ptr<UIPresentationController>& pc) override;

private:
    // Dismisses the modals asked for that are on top now, one transition at a time.
    void serveQueue();
    // Dismisses the modal on top that holds `entry`; the completion runs when it is gone.
    void dismissOnTop(const UIViewControllerPtr& entry, bool animated, Completion completion);
    // Dismisses at once a modal that others cover, which stay.
    void dismissCovered(const UIViewControllerPtr& vc, Completion completion);
    // Reports the modal unless it was reported since it was presented.
    void reportDismissedOnce(const UIViewControllerPtr& vc);
    bool wasReported(const UIViewControllerPtr& vc) const;

    std::shared_ptr<RCTHost> host_;
    std::shared_ptr<CVXModalManagerEventHandler> eventHandler_;
    std::shared_ptr<UIWindow> mainWindow_;
    // Dismissals of modals on top not yet done, in request order.
    std::vector<UIViewControllerPtr> pendingDismissals_;
    // The root-most controller of every modal presented here and still up, in order.
    std::vector<UIViewControllerPtr> presentedModals_;
    // The root-most controllers of the modals reported dismissed while still presented
    // (covered ones, or all at once), each until it is presented again.
    std::vector<std::weak_ptr<UIViewController>> reported_;
    std::shared_ptr<ScreenAnimationController> showModalTransitionDelegate_;
    std::shared_ptr<ScreenAnimationController> dismissModalTransitionDelegate_;
};
