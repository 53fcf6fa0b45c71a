#pragma once

#include <memory>

#include "platform/uikit/UIWindow.h"

// The window of one overlay, above the application's window. Touches that land on no
// content of the overlay (the window, a screen's view around its hosted script view, the
// hosted view or the script's root view) fall through to the windows below, unless the
// screen there takes touches outside its content (its hosted view does not pass them
// through: overlay.interceptTouchOutside, on by default).
class CVXOverlayWindow : public UIWindow {
public:
    static std::shared_ptr<CVXOverlayWindow> create(CGRect frame);

    // The key window when the overlay was shown, which gets the key role back.
    std::shared_ptr<UIWindow> previousWindow() const { return previousWindow_.lock(); }
    void setPreviousWindow(const std::shared_ptr<UIWindow>& window) { previousWindow_ = window; }

    std::shared_ptr<UIView> hitTest(CGPoint point, const UIEventPtr& event) override;

protected:
    friend struct CreateAccess;
    CVXOverlayWindow() = default;

private:
    std::weak_ptr<UIWindow> previousWindow_;
};
