/*
 * Hosts one surface inside a view and sizes it by a set of measure bits. The surface reports stage
 * and size changes through the delegate calls, which may come on any thread, so both hop to the
 * main queue before touching views. Once content is mounted, the surface's root view becomes a
 * subview here, and each layout pass hands the current bounds to the surface as constraints.
 * Without a surface, the size queries answer zero and layout does nothing.
 */
#include "platform/runtime/RCTSurfaceHostingView.h"

#include <algorithm>

#include "platform/runtime/RCTUtils.h"

std::shared_ptr<RCTSurfaceHostingView> RCTSurfaceHostingView::create(
    std::shared_ptr<RCTSurface> surface, RCTSurfaceSizeMeasureMode sizeMeasureMode) {
    auto view = createShared<RCTSurfaceHostingView>();
    view->initWithSurface(std::move(surface), sizeMeasureMode);
    return view;
}

void RCTSurfaceHostingView::initWithSurface(std::shared_ptr<RCTSurface> surface,
                                            RCTSurfaceSizeMeasureMode sizeMeasureMode) {
    surface_ = std::move(surface);
    sizeMeasureMode_ = sizeMeasureMode;
    if (surface_) {
        // The delegate is set before the stage is read, so a mount that completes between the two
        // steps is still reported. If both paths attach the view, the superview check in
        // attachSurfaceView keeps the second from adding it again.
        surface_->setDelegate(std::weak_ptr<RCTSurfaceDelegate>(self<RCTSurfaceHostingView>()));
        if (surface_->stage() & RCTSurfaceStageSurfaceDidMount)
            attachSurfaceView();
    }
}

RCTSurfaceStage RCTSurfaceHostingView::stage() const {
    return surface_ ? surface_->stage() : 0;
}

void RCTSurfaceHostingView::setSizeMeasureMode(RCTSurfaceSizeMeasureMode mode) {
    if (mode == sizeMeasureMode_)
        return;
    sizeMeasureMode_ = mode;
    setNeedsLayout();
}

CGSize RCTSurfaceHostingView::sizeThatFits(CGSize size) const {
    if (!surface_)
        return CGSizeZero;
    std::optional<CGFloat> width, height;
    if (sizeMeasureMode_ & RCTSurfaceSizeMeasureModeWidthExact)
        width = size.width;
    if (sizeMeasureMode_ & RCTSurfaceSizeMeasureModeHeightExact)
        height = size.height;
    // Exact dimensions go in as constraints, while at-most ones only clip the answer afterwards:
    // offered a width of 320 with WidthAtMost, content 400 wide gives 320 and content 200 wide
    // gives 200.
    CGSize fit = surface_->sizeThatFits(width, height);
    if (sizeMeasureMode_ & RCTSurfaceSizeMeasureModeWidthAtMost)
        fit.width = std::min(fit.width, size.width);
    if (sizeMeasureMode_ & RCTSurfaceSizeMeasureModeHeightAtMost)
        fit.height = std::min(fit.height, size.height);
    return fit;
}

CGSize RCTSurfaceHostingView::intrinsicContentSize() const {
    return surface_ ? surface_->intrinsicSize() : CGSizeZero;
}

void RCTSurfaceHostingView::layoutSubviews() {
    if (!surface_)
        return;
    std::optional<CGFloat> width, height;
    CGSize size = bounds().size;
    if (sizeMeasureMode_ & RCTSurfaceSizeMeasureModeWidthExact)
        width = size.width;
    if (sizeMeasureMode_ & RCTSurfaceSizeMeasureModeHeightExact)
        height = size.height;
    // At-most bits set no constraint here, so such a dimension follows the content. The
    // constraints go first because the frame read below keeps its size and only has its origin
    // moved to zero.
    surface_->setLayoutConstraints(width, height);
    auto view = surface_->view();
    CGRect frame = view->frame();
    view->setFrame(CGRectMake(0, 0, frame.size.width, frame.size.height));
}

void RCTSurfaceHostingView::attachSurfaceView() {
    auto view = surface_->view();
    if (view->superview().get() != this)
        addSubview(view);
    setNeedsLayout();
}

void RCTSurfaceHostingView::surfaceDidChangeStage(const std::shared_ptr<RCTSurface>& surface,
                                                  RCTSurfaceStage stage) {
    std::weak_ptr<RCTSurfaceHostingView> weak = self<RCTSurfaceHostingView>();
    // The weak capture keeps a queued block from prolonging this view's life; if the view is gone
    // by then, the block does nothing.
    RCTExecuteOnMainQueue([weak, stage] {
        auto view = weak.lock();
        if (!view || !view->surface_)
            return;
        if (stage & RCTSurfaceStageSurfaceDidMount)
            view->attachSurfaceView();
    });
}

void RCTSurfaceHostingView::surfaceDidChangeIntrinsicSize(const std::shared_ptr<RCTSurface>& surface) {
    std::weak_ptr<RCTSurfaceHostingView> weak = self<RCTSurfaceHostingView>();
    RCTExecuteOnMainQueue([weak] {
        if (auto view = weak.lock())
            view->invalidateIntrinsicContentSize();
    });
}
