#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"
#include "platform/uikit/UIViewControllerTransitioning.h"

class UIView;
class UIViewController;
class UIPresentationController;

namespace uikit_transition {
class Runner;
}

// Hears what the user does to a presented sheet.
class UIAdaptivePresentationControllerDelegate {
public:
    virtual ~UIAdaptivePresentationControllerDelegate() = default;
    // Asked before a swipe dismisses the sheet; NO keeps it (then didAttemptToDismiss).
    virtual bool presentationControllerShouldDismiss(const std::shared_ptr<UIPresentationController>& pc) {
        return true;
    }
    virtual void presentationControllerWillDismiss(const std::shared_ptr<UIPresentationController>& pc) {}
    // After a swipe dismissed the sheet (not after a dismissal in code).
    virtual void presentationControllerDidDismiss(const std::shared_ptr<UIPresentationController>& pc) {}
    // After a swipe that the sheet refused (modal in presentation, or should-dismiss NO).
    virtual void presentationControllerDidAttemptToDismiss(
        const std::shared_ptr<UIPresentationController>& pc) {}
};

// Manages one presentation: which controller presents which, in what style, and the
// user's swipe on a sheet.
class UIPresentationController : public NSObject {
public:
    UIPresentationController(const std::shared_ptr<UIViewController>& presented,
                             const std::shared_ptr<UIViewController>& presenting);

    std::shared_ptr<UIViewController> presentedViewController() const { return presented_.lock(); }
    std::shared_ptr<UIViewController> presentingViewController() const { return presenting_.lock(); }
    std::shared_ptr<UIView> containerView() const { return containerView_; }
    std::shared_ptr<UIView> presentedView() const;
    // The style in force: the presented controller's, with the automatic style resolved
    // to a page sheet.
    UIModalPresentationStyle presentationStyle() const;
    // YES when the presenter's view leaves the screen for the presentation (full-screen
    // and current-context styles).
    bool shouldRemovePresentersView() const;

    std::shared_ptr<UIAdaptivePresentationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIAdaptivePresentationControllerDelegate>& delegate) {
        delegate_ = delegate;
    }

    // The user swipes the sheet down. Only sheets (page and form sheets) can be swiped;
    // a sheet whose controller, or the controller it shows, is modal in presentation,
    // or whose delegate answers NO to should-dismiss, stays and the delegate hears
    // didAttemptToDismiss. Otherwise the sheet is dismissed with animation and the
    // delegate hears willDismiss, then didDismiss once the dismissal has ended.
    // Answers YES when the dismissal started.
    bool simulateSwipeToDismiss();

    // Platform side.
    void setPresentingViewController(const std::shared_ptr<UIViewController>& presenting) {
        presenting_ = presenting;
    }
    void setContainerView(const std::shared_ptr<UIView>& view) { containerView_ = view; }
    // The presentation's or dismissal's transition while it runs.
    std::shared_ptr<uikit_transition::Runner> runningTransition() const { return runningTransition_; }
    void setRunningTransition(std::shared_ptr<uikit_transition::Runner> runner) {
        runningTransition_ = std::move(runner);
    }
    // Where the presenter's view was before a full-screen presentation took it off screen.
    struct ViewSlot {
        std::weak_ptr<UIView> superview;
        size_t index = 0;
        bool taken = false;
    };
    ViewSlot& presenterViewSlot() { return presenterViewSlot_; }

private:
    std::weak_ptr<UIViewController> presented_;
    std::weak_ptr<UIViewController> presenting_;
    // The presentation's container view, held while the presentation lasts.
    std::shared_ptr<UIView> containerView_;
    std::weak_ptr<UIAdaptivePresentationControllerDelegate> delegate_;
    std::shared_ptr<uikit_transition::Runner> runningTransition_;
    ViewSlot presenterViewSlot_;
};
