#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/uikit/UIViewController.h"

class CVXOverlayWindow;
class UIWindow;

// Shows each overlay in a window of its own above the application's window, and takes it
// away again: while an overlay is up, the window that was key hides its accessibility
// elements; when it goes, that window gets them back, and the key role when the overlay
// had it. Main thread.
class CVXOverlayManager : public NSObject {
public:
    // The window's root controller is the overlay; its view gets a clear background.
    void showOverlayWindow(const std::shared_ptr<CVXOverlayWindow>& window);
    // The same, and the overlay's window becomes the key window (it takes the keyboard).
    void showOverlayWindowAsKeyWindow(const std::shared_ptr<CVXOverlayWindow>& window);
    // Takes away the window whose root is the controller; nothing when there is none.
    void dismissOverlay(const UIViewControllerPtr& vc);
    // The overlay window whose root controller is `vc` (only the root matches).
    std::shared_ptr<CVXOverlayWindow> findWindowByRootViewController(const UIViewControllerPtr& vc) const;
    // Hides the window and lets its root go; nil changes nothing.
    void detachOverlayWindow(const std::shared_ptr<CVXOverlayWindow>& window);
    // Newest first.
    void dismissAllOverlays();

    // In the order the overlays were shown.
    const std::vector<std::shared_ptr<CVXOverlayWindow>>& overlayWindows() const { return overlayWindows_; }

private:
    std::vector<std::shared_ptr<CVXOverlayWindow>> overlayWindows_;
};
