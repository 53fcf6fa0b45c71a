/*
 * Presents a document preview from a controller that the delegate supplies, and takes it down
 * again when the user is done. The preview holds its interaction controller strongly while the
 * controller holds the preview weakly, so the two form no ownership cycle.
 */
#include "platform/uikit/UIDocumentInteractionController.h"

void UIDocumentPreviewController::simulateDone(bool animated) {
    if (!presentingViewController())
        return;
    // The block's reference keeps the preview alive until the dismissal completes; only then does
    // it let go of the interaction controller.
    auto keep = self<UIDocumentPreviewController>();
    dismissViewControllerAnimated(animated, [keep] { keep->owner_.reset(); });
}

std::shared_ptr<UIDocumentInteractionController>
UIDocumentInteractionController::interactionControllerWithURL(const NSURLPtr& url) {
    auto controller = createShared<UIDocumentInteractionController>();
    controller->url_ = url;
    return controller;
}

bool UIDocumentInteractionController::presentPreviewAnimated(bool animated) {
    auto delegate = this->delegate();
    auto presenter = delegate ? delegate->documentInteractionControllerViewControllerForPreview(
                                    self<UIDocumentInteractionController>())
                              : nullptr;
    if (!presenter || !url_)
        return false;
    auto preview = createShared<UIDocumentPreviewController>();
    preview->documentURL_ = url_;
    preview->owner_ = self<UIDocumentInteractionController>();
    preview_ = preview;
    presenter->presentViewController(preview, animated);
    return true;
}
