/*
 * Settles whether the swipe may start by tests in a fixed order, where the first that applies
 * decides.
 */
#include "navigation/stack/InteractivePopGestureDelegate.h"

#include "platform/uikit/UINavigationController.h"

bool InteractivePopGestureDelegate::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer& recognizer,
                                                                        const UITouch& touch) {
    auto nc = navigationController();
    // An expired stack refuses the touch too; two controllers are the fewest that pass.
    if (!nc || nc->viewControllers().size() < 2)
        return false;
    if (!enabled_)
        return false;
    if (nc->isNavigationBarHidden())
        return true;
    // Held weakly, so it may be gone by now; the touch is then accepted.
    auto original = originalDelegate();
    return original ? original->gestureRecognizerShouldReceiveTouch(recognizer, touch) : true;
}
