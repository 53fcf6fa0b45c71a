#pragma once

#include "platform/quartz/CGGeometry.h"

class UIScrollView;

// What a scroll view tells its delegate; every method does nothing unless overridden.
class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(UIScrollView& scrollView) {}
    virtual void scrollViewWillBeginDragging(UIScrollView& scrollView) {}
    // The finger lifts: the velocity (points per millisecond) and where the scrolling will
    // stop, which the delegate may change.
    virtual void scrollViewWillEndDragging(UIScrollView& scrollView, CGPoint velocity,
                                           CGPoint* targetContentOffset) {}
    virtual void scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate) {}
    virtual void scrollViewDidEndDecelerating(UIScrollView& scrollView) {}
    virtual void scrollViewDidEndScrollingAnimation(UIScrollView& scrollView) {}
    virtual void scrollViewDidChangeAdjustedContentInset(UIScrollView& scrollView) {}
};
