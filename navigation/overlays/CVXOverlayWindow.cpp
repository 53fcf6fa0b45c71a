#include "navigation/overlays/CVXOverlayWindow.h"

#include "navigation/core/CVXReactView.h"

namespace {

// The runtime's views that stand for a whole surface rather than content in it, known by
// their run-time class names.
bool isSurfaceRootView(const UIView& view) {
    auto name = view.runtimeClassName();
    return name == "RCTRootComponentView" || name == "RCTModalHostView";
}

std::shared_ptr<CVXReactView> hostedViewIn(const std::shared_ptr<UIView>& view) {
    const auto& subviews = view->subviews();
    return subviews.empty() ? nullptr : std::dynamic_pointer_cast<CVXReactView>(subviews.front());
}

// The hosted script view that the touched view belongs to, if it is outside that view's
// content; null when the view is content (or belongs to no hosted view).
std::shared_ptr<CVXReactView> hostedViewAround(const std::shared_ptr<UIView>& hit) {
    if (auto hosted = hostedViewIn(hit))
        return hosted;  // a screen's view, around its hosted view
    if (auto hosted = std::dynamic_pointer_cast<CVXReactView>(hit))
        return hosted;
    if (!isSurfaceRootView(*hit))
        return nullptr;
    for (auto view = hit->superview(); view; view = view->superview()) {
        if (auto hosted = std::dynamic_pointer_cast<CVXReactView>(view))
            return hosted;
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<CVXOverlayWindow> CVXOverlayWindow::create(CGRect frame) {
    auto window = createShared<CVXOverlayWindow>();
    window->setFrame(frame);
    window->updateSafeAreaInsets();
    return window;
}

std::shared_ptr<UIView> CVXOverlayWindow::hitTest(CGPoint point, const UIEventPtr& event) {
    auto hit = UIWindow::hitTest(point, event);
    if (!hit || hit->isWindow())
        return nullptr;
    if (auto hosted = hostedViewAround(hit))
        return hosted->passThroughTouches() ? nullptr : hit;
    return hit;
}
