/*
 * Lets a controller register source views for previews and lets a caller drive the press: peek
 * asks the delegate for a preview and stores it, then commit hands that same preview back. The
 * controller's list of contexts is pruned when a new registration arrives and filtered whenever it
 * is read.
 */
#include "platform/uikit/UIViewControllerPreviewing.h"

#include <algorithm>
#include <iterator>

#include "platform/foundation/NSThread.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"

UIViewControllerPreviewing::UIViewControllerPreviewing(
    const std::shared_ptr<UIViewControllerPreviewingDelegate>& delegate,
    const std::shared_ptr<UIView>& sourceView)
    : delegate_(delegate), sourceView_(sourceView) {}

std::shared_ptr<UIViewController> UIViewControllerPreviewing::peek(CGPoint location) {
    // Cleared before the checks, so a failed peek leaves no earlier preview for commit to pick up.
    shownPreview_.reset();
    auto delegate = delegate_.lock();
    if (!delegate || !isLive())
        return nullptr;
    shownPreview_ = delegate->previewingContextViewControllerForLocation(*this, location);
    return shownPreview_;
}

void UIViewControllerPreviewing::commit() {
    // Moving empties the member before the delegate runs, so a second or nested commit finds
    // nothing. The preview is dropped even if the delegate is gone.
    auto preview = std::move(shownPreview_);
    auto delegate = delegate_.lock();
    if (preview && delegate)
        delegate->previewingContextCommitViewController(*this, preview);
}

// ---- UIViewController ----------------------------------------------------------------

std::shared_ptr<UIViewControllerPreviewing> UIViewController::registerForPreviewingWithDelegate(
    const std::shared_ptr<UIViewControllerPreviewingDelegate>& delegate,
    const std::shared_ptr<UIView>& sourceView) {
    NSAssertMainThread();
    if (!delegate || !sourceView)
        return nullptr;
    // One press on a view peeks one way: a new registration for the view replaces the
    // earlier one, and registrations whose delegate or view is gone are dropped.
    for (auto& context : previewingContexts_) {
        // The argument is non-null here, so contexts whose view has expired never match.
        // Registering one view twice marks the first context replaced, and the erase below removes
        // it.
        if (context->sourceView() == sourceView)
            context->replaced_ = true;
    }
    std::erase_if(previewingContexts_, [](const auto& context) { return !context->isLive(); });
    auto context = std::make_shared<UIViewControllerPreviewing>(delegate, sourceView);
    previewingContexts_.push_back(context);
    return context;
}

std::vector<std::shared_ptr<UIViewControllerPreviewing>> UIViewController::previewingContexts() const {
    std::vector<std::shared_ptr<UIViewControllerPreviewing>> live;
    // Delegates and views can expire between registrations, so liveness is checked again here.
    std::copy_if(previewingContexts_.begin(), previewingContexts_.end(), std::back_inserter(live),
                 [](const auto& context) { return context->isLive(); });
    return live;
}
