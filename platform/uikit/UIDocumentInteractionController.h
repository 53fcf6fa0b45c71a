#pragma once

#include <memory>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURL.h"
#include "platform/uikit/UIViewController.h"

class UIDocumentInteractionController;

class UIDocumentInteractionControllerDelegate {
public:
    virtual ~UIDocumentInteractionControllerDelegate() = default;
    // The controller to present the preview from; without one there is no preview.
    virtual UIViewControllerPtr documentInteractionControllerViewControllerForPreview(
        const std::shared_ptr<UIDocumentInteractionController>& controller) {
        return nullptr;
    }
};

// The full-screen preview of a document: shows the file at its URL until the user closes
// it. It keeps the interaction controller that presented it.
class UIDocumentPreviewController : public UIViewController {
public:
    const NSURLPtr& documentURL() const { return documentURL_; }
    const std::shared_ptr<UIDocumentInteractionController>& interactionController() const { return owner_; }
    // The user's "Done": the preview dismisses itself.
    void simulateDone(bool animated = true);

protected:
    friend struct CreateAccess;
    friend class UIDocumentInteractionController;
    UIDocumentPreviewController() = default;

private:
    NSURLPtr documentURL_;
    std::shared_ptr<UIDocumentInteractionController> owner_;
};

// Previews and opens a file for the app.
class UIDocumentInteractionController : public NSObject {
public:
    static std::shared_ptr<UIDocumentInteractionController> interactionControllerWithURL(const NSURLPtr& url);

    const NSURLPtr& URL() const { return url_; }
    std::shared_ptr<UIDocumentInteractionControllerDelegate> delegate() const { return delegate_.lock(); }
    // Held weakly.
    void setDelegate(std::weak_ptr<UIDocumentInteractionControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Presents a preview from the controller the delegate names; NO when it names none or
    // there is no URL.
    bool presentPreviewAnimated(bool animated);
    // The preview on screen, or nil.
    std::shared_ptr<UIDocumentPreviewController> previewController() const { return preview_.lock(); }

protected:
    friend struct CreateAccess;
    UIDocumentInteractionController() = default;

private:
    NSURLPtr url_;
    std::weak_ptr<UIDocumentInteractionControllerDelegate> delegate_;
    std::weak_ptr<UIDocumentPreviewController> preview_;
};

using UIDocumentInteractionControllerPtr = std::shared_ptr<UIDocumentInteractionController>;
