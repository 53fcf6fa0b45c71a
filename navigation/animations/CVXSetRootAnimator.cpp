/*
 * Runs a cross-dissolve on a window, or skips it and completes synchronously. The root is read
 * when animate is called, so the new root must be in the window by then. The block keeps that
 * root's view alive until it has run.
 */
#include "navigation/animations/CVXSetRootAnimator.h"

#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

void CVXSetRootAnimator::animate(const std::shared_ptr<UIWindow>& window, double duration,
                                 std::function<void()> completion) {
    if (duration <= 0 || !window) {
        if (completion)
            completion();
        return;
    }
    auto root = window->rootViewController();
    std::shared_ptr<UIView> rootView = root ? root->view() : nullptr;
    UIView::transitionWithView(
        window, duration, UIViewAnimationOptionTransitionCrossDissolve,
        [rootView] {
            // The dissolve ends on the new root as it is laid out now.
            if (rootView)
                rootView->layoutIfNeeded();
        },
        [completion = std::move(completion)](bool) {
            if (completion)
                completion();
        });
}
