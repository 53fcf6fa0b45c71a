/*
 * Converts a touch's stored location to a view's coordinates, or returns it unchanged.
 */
#include "platform/uikit/UITouch.h"

#include "platform/uikit/UIView.h"

CGPoint UITouch::locationInView(const std::shared_ptr<UIView>& view) const {
    if (!view) {
        return location_;
    }
    return view->convertPointFromView(location_, nullptr);
}
