#include "navigation/overlays/CVXOverlayManager.h"

#include <algorithm>

#include "navigation/overlays/CVXOverlayWindow.h"
#include "platform/foundation/NSThread.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIColor.h"

void CVXOverlayManager::showOverlayWindow(const std::shared_ptr<CVXOverlayWindow>& window) {
    NSAssertMainThread();
    auto previous = UIApplication::sharedApplication()->keyWindow();
    window->setPreviousWindow(previous);
    overlayWindows_.push_back(window);
    if (auto root = window->rootViewController())
        root->view()->setBackgroundColor(UIColor::clearColor());
    window->setWindowLevel(UIWindowLevelNormal);
    window->setHidden(false);
    if (previous)
        previous->setAccessibilityElementsHidden(true);
}

void CVXOverlayManager::showOverlayWindowAsKeyWindow(const std::shared_ptr<CVXOverlayWindow>& window) {
    showOverlayWindow(window);
    window->makeKeyWindow();
}

void CVXOverlayManager::dismissOverlay(const UIViewControllerPtr& vc) {
    detachOverlayWindow(findWindowByRootViewController(vc));
}

std::shared_ptr<CVXOverlayWindow> CVXOverlayManager::findWindowByRootViewController(
    const UIViewControllerPtr& vc) const {
    if (!vc)
        return nullptr;
    auto found = std::find_if(overlayWindows_.begin(), overlayWindows_.end(),
                              [&](const auto& window) { return window->rootViewController() == vc; });
    return found == overlayWindows_.end() ? nullptr : *found;
}

void CVXOverlayManager::detachOverlayWindow(const std::shared_ptr<CVXOverlayWindow>& window) {
    NSAssertMainThread();
    if (!window)
        return;
    auto previous = window->previousWindow();
    // The overlays shown while this one was key would give the key role back to it; they
    // give it where this one would have, so that the role always returns to the newest
    // window still up that asked for it.
    for (const auto& other : overlayWindows_) {
        if (other->previousWindow() == window)
            other->setPreviousWindow(previous);
    }
    if (previous) {
        previous->setAccessibilityElementsHidden(false);
        // Only the key window hands the role on: a later overlay that took it keeps it.
        // A hidden window cannot be key: the role then passes to the frontmost one left.
        if (window->isKeyWindow() && !previous->isHidden())
            previous->makeKeyWindow();
    }
    window->setHidden(true);
    window->setRootViewController(nullptr);
    std::erase(overlayWindows_, window);
}

void CVXOverlayManager::dismissAllOverlays() {
    auto windows = overlayWindows_;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) detachOverlayWindow(*it);
}
