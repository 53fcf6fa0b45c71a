#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"
#include "platform/quartz/CGGeometry.h"

class UIView;
class UIViewController;
class UIViewControllerPreviewing;

// What a controller registered for peek and pop asks its previewing delegate.
class UIViewControllerPreviewingDelegate {
public:
    virtual ~UIViewControllerPreviewingDelegate() = default;

    // The controller to show as the preview of a press at `location` (in the source
    // view's coordinates); nil shows none.
    virtual std::shared_ptr<UIViewController> previewingContextViewControllerForLocation(
        UIViewControllerPreviewing& previewingContext, CGPoint location) = 0;
    // The user pressed through the preview: show it for real.
    virtual void previewingContextCommitViewController(
        UIViewControllerPreviewing& previewingContext,
        const std::shared_ptr<UIViewController>& viewControllerToCommit) = 0;
};

// One registration of a controller for peek and pop from a source view, as
// UIViewController::registerForPreviewingWithDelegate answers it. The screens here take
// no pressure-sensitive touches: the user stand-in (tests, the example app) presses
// through the context instead, peeking at a point of the source view and then
// committing the preview. Main thread.
class UIViewControllerPreviewing : public NSObject {
public:
    // Use registerForPreviewingWithDelegate.
    UIViewControllerPreviewing(const std::shared_ptr<UIViewControllerPreviewingDelegate>& delegate,
                               const std::shared_ptr<UIView>& sourceView);

    // Both held weakly: the delegate is usually the registering controller, which holds
    // this context, and the source view belongs to a view tree.
    std::shared_ptr<UIViewControllerPreviewingDelegate> delegate() const { return delegate_.lock(); }
    std::shared_ptr<UIView> sourceView() const { return sourceView_.lock(); }
    // NO once the delegate or the source view is gone, or a newer registration for the
    // view replaced this one: nothing can be peeked then.
    bool isLive() const { return !replaced_ && !delegate_.expired() && !sourceView_.expired(); }

    // ---- User side --------------------------------------------------------------------
    // A press at `location` of the source view: the delegate's preview, shown until it is
    // committed or another peek replaces it; nil (nothing shown) when the delegate offers
    // none or the registration is no longer live.
    std::shared_ptr<UIViewController> peek(CGPoint location);
    // The press goes through: the delegate commits the preview shown, once. Nothing
    // when none is shown.
    void commit();

private:
    friend class UIViewController;

    std::weak_ptr<UIViewControllerPreviewingDelegate> delegate_;
    std::weak_ptr<UIView> sourceView_;
    std::shared_ptr<UIViewController> shownPreview_;
    bool replaced_ = false;
};
