/*
 * Keeps the scroll position in the bounds origin and reports changes to the weakly held delegate.
 * scrollRectToVisible works out a clamped offset from the adjusted inset and hands it to
 * setContentOffset, which moves the bounds before it calls out. Inset, behaviour and safe-area
 * changes notify the delegate but leave the offset alone.
 */
#include "platform/uikit/UIScrollView.h"

#include <algorithm>

#include "platform/foundation/Dispatch.h"

std::shared_ptr<UIScrollView> UIScrollView::create(CGRect frame) {
    auto view = createShared<UIScrollView>();
    view->setClipsToBounds(true);
    view->setFrame(frame);
    return view;
}

void UIScrollView::setContentOffset(CGPoint offset) {
    setContentOffset(offset, false);
}

void UIScrollView::setContentOffset(CGPoint offset, bool animated) {
    // A strong reference for the whole call, since a delegate callback may drop the last other
    // owner.
    auto keep = self<UIScrollView>();
    bool wasDecelerating = decelerating_;
    // Cleared before the callbacks, so a delegate that sets the offset again does not cause a
    // second end-of-deceleration call. Setting an unchanged offset still ends a deceleration, but
    // reports no scroll.
    decelerating_ = false;
    CGRect b = bounds();
    bool moved = b.origin != offset;
    if (moved) {
        setBounds({offset, b.size});
    }
    auto delegate = this->delegate();
    if (delegate && moved)
        delegate->scrollViewDidScroll(*this);
    if (delegate && wasDecelerating)
        delegate->scrollViewDidEndDecelerating(*this);
    if (animated && moved) {
        // Weak, so the queued block does not keep the view alive. The delegate is looked up when
        // the block runs, so one set in the meantime is the one told.
        std::weak_ptr<UIScrollView> weak = keep;
        dispatch_async(dispatch_get_main_queue(), [weak] {
            auto self = weak.lock();
            if (!self)
                return;
            if (auto delegate = self->delegate())
                delegate->scrollViewDidEndScrollingAnimation(*self);
        });
    }
}

void UIScrollView::setContentSize(CGSize size) {
    if (size == contentSize_)
        return;
    contentSize_ = size;
    notifyGeometryObserversOfKey("contentSize");
}

void UIScrollView::setContentInset(UIEdgeInsets insets) {
    if (insets == contentInset_)
        return;
    contentInset_ = insets;
    if (auto delegate = this->delegate())
        delegate->scrollViewDidChangeAdjustedContentInset(*this);
}

void UIScrollView::setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior behavior) {
    if (behavior == adjustment_)
        return;
    adjustment_ = behavior;
    if (auto delegate = this->delegate())
        delegate->scrollViewDidChangeAdjustedContentInset(*this);
}

UIEdgeInsets UIScrollView::adjustedContentInset() const {
    UIEdgeInsets insets = contentInset_;
    UIEdgeInsets safe = safeAreaInsets();
    using B = UIScrollViewContentInsetAdjustmentBehavior;
    bool vertical = true, horizontal = true;
    if (adjustment_ == B::Never) {
        return insets;
    }
    if (adjustment_ == B::ScrollableAxes) {
        CGSize size = bounds().size;
        // Compares with the full bounds size, before insets. Content exactly as tall as the bounds
        // does not count as scrolling unless it always bounces.
        vertical = contentSize_.height > size.height || alwaysBounceVertical_;
        horizontal = contentSize_.width > size.width || alwaysBounceHorizontal_;
    }
    if (vertical) {
        insets.top += safe.top;
        insets.bottom += safe.bottom;
    }
    if (horizontal) {
        insets.left += safe.left;
        insets.right += safe.right;
    }
    return insets;
}

void UIScrollView::safeAreaInsetsDidChange() {
    if (adjustment_ == UIScrollViewContentInsetAdjustmentBehavior::Never)
        return;
    if (auto delegate = this->delegate())
        delegate->scrollViewDidChangeAdjustedContentInset(*this);
}

void UIScrollView::scrollRectToVisible(CGRect rect, bool animated) {
    UIEdgeInsets inset = adjustedContentInset();
    CGRect visible = UIEdgeInsetsInsetRect(bounds(), inset);
    CGPoint offset = contentOffset();
    auto scrollAxis = [](CGFloat& origin, CGFloat visibleMin, CGFloat visibleSize, CGFloat rectMin,
                         CGFloat rectSize) {
        // With 0 to 100 visible, a rectangle from 120 to 150 moves the origin by min(50, 120) =
        // 50, just showing its end. One from 120 to 270 moves it by min(170, 120) = 120, so a
        // rectangle too big to fit shows its start.
        if (rectMin + rectSize > visibleMin + visibleSize)
            origin += std::min(rectMin + rectSize - (visibleMin + visibleSize), rectMin - visibleMin);
        else if (rectMin < visibleMin)
            origin -= visibleMin - rectMin;
    };
    scrollAxis(offset.x, visible.origin.x, visible.size.width, rect.origin.x, rect.size.width);
    scrollAxis(offset.y, visible.origin.y, visible.size.height, rect.origin.y, rect.size.height);
    CGSize size = bounds().size;
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp
    // requires. Vertically, content 50 high in bounds of 100 with a top inset of 20 gives max(-20,
    // -50) = -20, so short content rests at its top.
    offset.x = std::clamp(offset.x, -inset.left,
                          std::max(-inset.left, contentSize_.width + inset.right - size.width));
    offset.y = std::clamp(offset.y, -inset.top,
                          std::max(-inset.top, contentSize_.height + inset.bottom - size.height));
    setContentOffset(offset, animated);
}
