#pragma once

#include <memory>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UIScrollEdgeEffect.h"
#include "platform/uikit/UIScrollViewDelegate.h"
#include "platform/uikit/UIView.h"

enum class UIScrollViewContentInsetAdjustmentBehavior {
    Automatic = 0,
    ScrollableAxes = 1,
    Never = 2,
    Always = 3
};

// A view whose bounds origin is the content offset. Scrolling happens when the offset is
// set (there is no deceleration of its own); the delegate hears every change.
class UIScrollView : public UIView {
public:
    static std::shared_ptr<UIScrollView> create(CGRect frame = CGRectZero);

    CGPoint contentOffset() const { return bounds().origin; }
    void setContentOffset(CGPoint offset);
    // Animated or not, the offset changes at once; an animated change also tells the
    // delegate scrollViewDidEndScrollingAnimation on the next turn of the main queue.
    // Either stops a deceleration in progress.
    void setContentOffset(CGPoint offset, bool animated);
    // Scrolls as little as makes the rectangle (content coordinates) visible inside the
    // adjusted content inset, within the scrollable range.
    void scrollRectToVisible(CGRect rect, bool animated);
    CGSize contentSize() const { return contentSize_; }
    // Geometry observers hear "contentSize" when it changes.
    void setContentSize(CGSize size);
    UIEdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(UIEdgeInsets insets);
    // The content inset plus the safe-area insets that the adjustment behaviour adds:
    // Always and Automatic add all four, ScrollableAxes those of the axes that scroll
    // (content larger than the bounds, or bouncing always), Never none.
    UIEdgeInsets adjustedContentInset() const;
    UIScrollViewContentInsetAdjustmentBehavior contentInsetAdjustmentBehavior() const { return adjustment_; }
    void setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior behavior);
    UIEdgeInsets scrollIndicatorInsets() const { return scrollIndicatorInsets_; }
    void setScrollIndicatorInsets(UIEdgeInsets insets) { scrollIndicatorInsets_ = insets; }

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool value) { alwaysBounceVertical_ = value; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool value) { alwaysBounceHorizontal_ = value; }
    bool showsVerticalScrollIndicator() const { return showsVerticalScrollIndicator_; }
    void setShowsVerticalScrollIndicator(bool value) { showsVerticalScrollIndicator_ = value; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontalScrollIndicator_; }
    void setShowsHorizontalScrollIndicator(bool value) { showsHorizontalScrollIndicator_ = value; }

    // A fling's momentum: the synthetic driver (or a test) starts it; setting the offset
    // ends it and tells the delegate scrollViewDidEndDecelerating.
    bool isDecelerating() const { return decelerating_; }
    void beginDecelerating() { decelerating_ = true; }

    std::shared_ptr<UIScrollViewDelegate> delegate() const { return delegate_.lock(); }
    // Held weakly.
    void setDelegate(const std::shared_ptr<UIScrollViewDelegate>& delegate) { delegate_ = delegate; }

    void safeAreaInsetsDidChange() override;

    // The edge effects where content scrolls under a bar: made on first use from platform
    // version 26 on; nil on earlier versions, which have no such API.
    std::shared_ptr<UIScrollEdgeEffect> topEdgeEffect() const { return edgeEffect(0); }
    std::shared_ptr<UIScrollEdgeEffect> bottomEdgeEffect() const { return edgeEffect(1); }
    std::shared_ptr<UIScrollEdgeEffect> leftEdgeEffect() const { return edgeEffect(2); }
    std::shared_ptr<UIScrollEdgeEffect> rightEdgeEffect() const { return edgeEffect(3); }

protected:
    friend struct CreateAccess;
    UIScrollView() = default;

private:
    std::shared_ptr<UIScrollEdgeEffect> edgeEffect(size_t edge) const;

    std::weak_ptr<UIScrollViewDelegate> delegate_;
    CGSize contentSize_ = CGSizeZero;
    UIEdgeInsets contentInset_ = UIEdgeInsetsZero;
    UIEdgeInsets scrollIndicatorInsets_ = UIEdgeInsetsZero;
    UIScrollViewContentInsetAdjustmentBehavior adjustment_ =
        UIScrollViewContentInsetAdjustmentBehavior::Automatic;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool showsVerticalScrollIndicator_ = true;
    bool showsHorizontalScrollIndicator_ = true;
    bool decelerating_ = false;
    mutable std::shared_ptr<UIScrollEdgeEffect> edgeEffects_[4];
};

using UIScrollViewPtr = std::shared_ptr<UIScrollView>;
