/*
 * Switches a title between filling the bar and following its script content. setAlignment picks
 * the mode, and the sizing overrides read it: a filling title asks for a huge width and the last
 * known bar height, while the others use the hosted view's own sizes.
 */
#include "navigation/topbar/CVXReactTitleView.h"

namespace {

constexpr double kDefaultBarHeight = 44;
// As wide as a view may ask to be: a filling title leaves its width to the bar.
constexpr CGFloat kExpandedFittingWidth = 10000000;

}  // namespace

void CVXReactTitleView::setAlignment(const std::string& alignment, CGRect frame) {
    if (alignment == "fill") {
        fillParent_ = true;
        expectedHeight_ = frame.size.height > 0 ? frame.size.height : kDefaultBarHeight;
        setFrame(frame);
        setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleWidth |
                            UIViewAutoresizingFlexibleRightMargin | UIViewAutoresizingFlexibleHeight);
        setSizeFlexibility(0);
        return;
    }
    fillParent_ = false;
    setAutoresizingMask(UIViewAutoresizingNone);
    setSizeFlexibility(3);
    std::weak_ptr<CVXReactTitleView> weak = self<CVXReactTitleView>();
    // The view stores this block itself, so a strong capture would keep the view alive for ever.
    rootViewDidChangeIntrinsicSize_ = [weak](CGSize size) {
        if (auto view = weak.lock())
            view->setFrame(CGRectMake(0, 0, size.width, size.height));
    };
}

CGSize CVXReactTitleView::intrinsicContentSize() const {
    if (fillParent_)
        return {kExpandedFittingWidth, expectedHeight_ > 0 ? expectedHeight_ : kDefaultBarHeight};
    return CVXComponentView::intrinsicContentSize();
}

CGSize CVXReactTitleView::sizeThatFits(CGSize size) const {
    if (fillParent_)
        return size;
    return CVXComponentView::sizeThatFits(size);
}

void CVXReactTitleView::layoutSubviews() {
    CVXComponentView::layoutSubviews();
    const CGFloat height = bounds().size.height;
    if (fillParent_ && height > 0 && height != expectedHeight_) {
        // Stored before invalidating, so the next pass at the same height finds no difference and
        // the layout settles. A bar that goes from 44 to 32 invalidates once.
        expectedHeight_ = height;
        invalidateIntrinsicContentSize();
    }
}

void CVXReactTitleView::rootViewDidChangeIntrinsicSize(const std::shared_ptr<UIView>& rootView) {
    if (rootViewDidChangeIntrinsicSize_ && rootView)
        rootViewDidChangeIntrinsicSize_(rootView->intrinsicContentSize());
}
