/*
 * Sizes a hosted script view inside a navigation bar in one of two directions. With "fill" the
 * size flows inwards: layoutSubviews passes this view's frame on to the hosted view. Otherwise
 * create makes this view the delegate of the hosted surface, and with "center" a change of the
 * content's size flows outwards and resizes this view.
 */
#include "navigation/topbar/CVXCustomTitleView.h"

#include "navigation/core/CVXReactView.h"
#include "platform/runtime/RCTUtils.h"

std::shared_ptr<CVXCustomTitleView> CVXCustomTitleView::create(CGRect frame,
                                                               std::shared_ptr<CVXReactView> subView,
                                                               const std::string& alignment) {
    auto view = createShared<CVXCustomTitleView>();
    view->subView_ = std::move(subView);
    view->alignment_ = alignment;
    view->setBackgroundColor(UIColor::clearColor());
    // The parameter is empty after the move above, so the rest works on the stored pointer.
    const auto& hosted = view->subView_;
    if (hosted)
        hosted->setBackgroundColor(UIColor::clearColor());
    if (view->fills()) {
        view->setFrame(frame);
        if (hosted)
            hosted->setSizeFlexibility(0);
    } else if (hosted) {
        // Passed as a weak pointer: this view owns the hosted view, and a strong reference back
        // from its surface could keep both alive.
        if (hosted->surface())
            hosted->surface()->setDelegate(
                std::weak_ptr<RCTSurfaceDelegate>(view->self<CVXCustomTitleView>()));
        hosted->setSizeFlexibility(3);
    }
    if (hosted)
        view->addSubview(hosted);
    return view;
}

CGSize CVXCustomTitleView::sizeThatFits(CGSize size) const {
    return fills() ? size : UIView::sizeThatFits(size);
}

void CVXCustomTitleView::layoutSubviews() {
    UIView::layoutSubviews();
    // The frame, not the bounds: a holder placed away from the origin moves its content too.
    if (fills() && subView_)
        subView_->setFrame(frame());
}

void CVXCustomTitleView::surfaceDidChangeIntrinsicSize(const std::shared_ptr<RCTSurface>& surface) {
    // The frames are changed on the main queue, perhaps after this view has gone, so the block
    // holds it weakly and checks again.
    std::weak_ptr<CVXCustomTitleView> weak = self<CVXCustomTitleView>();
    RCTExecuteOnMainQueue([weak, surface] {
        auto view = weak.lock();
        if (!view || view->alignment_ != "center" || !view->subView_)
            return;
        const CGSize size = surface->intrinsicSize();
        // The origin stays and only the size changes. At (10, 4) with content of 80 by 20, this
        // view becomes (10, 4, 80, 20) and the hosted view sits at (0, 0) within it.
        CGRect frame = view->frame();
        frame.size = view->subView_->intrinsicContentSize();
        view->setFrame(frame);
        view->subView_->setFrame(CGRectMake(0, 0, size.width, size.height));
    });
}

// Taking the surface's delegate over must not cost the hosted view its stage reports:
// its readiness depends on them.
void CVXCustomTitleView::surfaceDidChangeStage(const std::shared_ptr<RCTSurface>& surface,
                                               RCTSurfaceStage stage) {
    if (subView_)
        subView_->surfaceDidChangeStage(surface, stage);
}
