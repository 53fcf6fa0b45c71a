/*
 * Lets the pan handle the touch first, then fails the recognizer when the starting point is not
 * close enough to one of the chosen edges.
 */
#include "platform/uikit/UIScreenEdgePanGestureRecognizer.h"

#include "platform/uikit/UIView.h"

namespace {
constexpr CGFloat kEdgeWidth = 20;
}

void UIScreenEdgePanGestureRecognizer::touchesBegan(const std::vector<UITouchPtr>& touches,
                                                    const UIEventPtr& event) {
    UIPanGestureRecognizer::touchesBegan(touches, event);
    auto view = this->view();
    if (!view)
        return;
    auto root = view;
    while (auto up = root->superview()) root = up;
    CGRect area = root->bounds();
    CGPoint p = start_;
    // One matching edge is enough. With a root spanning x 0 to 320 and the right edge chosen, x
    // 305 passes (15 away) and x 290 fails (30 away).
    bool nearEdge = ((edges_ & UIRectEdgeLeft) && p.x - CGRectGetMinX(area) <= kEdgeWidth) ||
                    ((edges_ & UIRectEdgeRight) && CGRectGetMaxX(area) - p.x <= kEdgeWidth) ||
                    ((edges_ & UIRectEdgeTop) && p.y - CGRectGetMinY(area) <= kEdgeWidth) ||
                    ((edges_ & UIRectEdgeBottom) && CGRectGetMaxY(area) - p.y <= kEdgeWidth);
    if (!nearEdge) {
        setState(UIGestureRecognizerState::Failed);
    }
}
