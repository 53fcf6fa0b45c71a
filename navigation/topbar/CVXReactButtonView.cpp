/*
 * Sizes a script-rendered bar button and keeps its visible content centred. Size changes travel
 * from surfaceDidChangeIntrinsicSize over the main queue to handleIntrinsicSizeChange, which
 * updates the constraints and tells the bar button item when the width grows. On layout passes,
 * centerSurfaceContentIfNeeded measures the leaf views and moves the host view that holds them.
 * The constraints exist only under the version-26 bar rules and stay null otherwise, so
 * handleIntrinsicSizeChange checks them first.
 */
#include "navigation/topbar/CVXReactButtonView.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "navigation/topbar/CVXBarDesign.h"
#include "platform/runtime/RCTUtils.h"

namespace {

constexpr double kMinimumButtonSide = 44;
constexpr UILayoutPriority kSizePriority = 750;

}  // namespace

void CVXReactButtonView::initWithHost(const std::shared_ptr<RCTHost>& host, const std::string& moduleName,
                                      const ScriptValue& initialProperties,
                                      std::shared_ptr<CVXEventEmitter> eventEmitter,
                                      RCTSurfaceSizeMeasureMode, std::function<void()> readyBlock) {
    CVXComponentView::initWithHost(host, moduleName, initialProperties, std::move(eventEmitter), 0,
                                   std::move(readyBlock));
    setBackgroundColor(UIColor::clearColor());
    if (!CVXUsesVersion26BarRules())
        return;
    setSizeFlexibility(1);
    setTranslatesAutoresizingMaskIntoConstraints(false);
    // The width stays at 0 until the first usable size report raises it to at least 44.
    widthConstraint_ = widthAnchor().constraintEqualToConstant(0);
    heightConstraint_ = heightAnchor().constraintEqualToConstant(kMinimumButtonSide);
    // Below required priority, so the required constraints that CVXUIBarButtonItem puts on the
    // same view win without a conflict. Set before activation, because UIKit forbids moving an
    // active constraint between required and optional.
    widthConstraint_->setPriority(kSizePriority);
    heightConstraint_->setPriority(kSizePriority);
    NSLayoutConstraint::activateConstraints({widthConstraint_, heightConstraint_});
    didCenterHorizontally_ = false;
}

void CVXReactButtonView::didMountComponentsWithRootTag(long rootTag) {
    if (!surface() || surface()->rootTag() != rootTag)
        return;
    CVXComponentView::didMountComponentsWithRootTag(rootTag);
    sizeToFit();
    setNeedsLayout();
}

// Replaces the hosting view's own handling: the size goes to the constraints and the
// bar button item instead.
void CVXReactButtonView::surfaceDidChangeIntrinsicSize(const std::shared_ptr<RCTSurface>& surface) {
    // The weak pointer lets the view go away while the block is queued. The surface is held, and
    // its size is read when the block runs.
    std::weak_ptr<CVXReactButtonView> weak = self<CVXReactButtonView>();
    RCTExecuteOnMainQueue([weak, surface] {
        if (auto view = weak.lock())
            view->handleIntrinsicSizeChange(surface->intrinsicSize());
    });
}

void CVXReactButtonView::handleIntrinsicSizeChange(CGSize size) {
    if (size.width <= 0 || size.height <= 0)
        return;
    // A reported width of 30 gives 44, and 80 stays 80; the height constraint is held at 44
    // whatever height is reported.
    const double width = std::max<double>(size.width, kMinimumButtonSide);
    if (widthConstraint_ && heightConstraint_) {
        widthConstraint_->setConstant(width);
        heightConstraint_->setConstant(kMinimumButtonSide);
    }
    // Widths of 60, 50 and 80 in turn call the handler for 60 and 80 only, though the constraint
    // follows all three. Without a handler the last width is not recorded, so one installed later
    // still hears of the next size change.
    if (size.width > kMinimumButtonSide && intrinsicSizeHandler_ && width > lastReportedWidth_) {
        lastReportedWidth_ = width;
        intrinsicSizeHandler_(size.width, size.height);
    }
    setNeedsLayout();
}

void CVXReactButtonView::layoutSubviews() {
    CVXComponentView::layoutSubviews();
    if (!CVXUsesVersion26BarRules())
        return;
    centerSurfaceContentIfNeeded();
    auto parent = superview();
    const CGFloat ownWidth = frame().size.width;
    // The flag is spent only once the superview is wider, so earlier passes do not use up the
    // single centring. A 44-point button in a 60-point superview moves right by 8.
    if (!didCenterHorizontally_ && parent && ownWidth > 0 && parent->bounds().size.width > ownWidth + 0.5) {
        didCenterHorizontally_ = true;
        const CGFloat dx = (parent->bounds().size.width - ownWidth) * 0.5;
        // Setting the transform replaces it whole, so the vertical translation is carried over.
        const CGFloat dy = layer() ? layer()->affineTransform().ty : 0;
        layer()->setAffineTransform(CGAffineTransformMakeTranslation(dx, dy));
    }
}

std::shared_ptr<UIView> CVXReactButtonView::surfaceHostView() const {
    auto surfaceView = surface() ? surface()->view() : nullptr;
    if (surfaceView && surfaceView->superview().get() == this)
        return surfaceView;
    return subviews().empty() ? nullptr : subviews().front();
}

void CVXReactButtonView::accumulateLeafBoundsInContainer(const std::shared_ptr<UIView>& container,
                                                         CGRect& unionRect) const {
    for (const auto& subview : container->subviews()) {
        if (subview->isHidden() || subview->alpha() < 0.01)
            continue;
        // Only leaves count: a container as tall as the button would make its content look already
        // centred.
        if (!subview->subviews().empty()) {
            accumulateLeafBoundsInContainer(subview, unionRect);
            continue;
        }
        auto self = this->self<const CVXReactButtonView>();
        const CGRect rect =
            subview->convertRectToView(subview->bounds(), std::const_pointer_cast<CVXReactButtonView>(self));
        if (rect.size.width > 0 && rect.size.height > 0)
            unionRect = CGRectUnion(unionRect, rect);
    }
}

CGRect CVXReactButtonView::visibleLeafContentBounds() const {
    // The null rectangle is neutral in a union; starting from the zero rectangle would pull the
    // point (0, 0) into the result.
    CGRect result = CGRectNull;
    if (auto host = surfaceHostView())
        accumulateLeafBoundsInContainer(host, result);
    // Searching from this view also counts a host that has no subviews, as a leaf itself.
    if (CGRectIsNull(result)) {
        auto self = std::const_pointer_cast<CVXReactButtonView>(this->self<const CVXReactButtonView>());
        accumulateLeafBoundsInContainer(self, result);
    }
    return CGRectIsNull(result) ? CGRectZero : result;
}

CGSize CVXReactButtonView::measuredSurfaceContentSize() const {
    const CGSize intrinsic = surface() ? surface()->intrinsicSize() : CGSizeZero;
    if (intrinsic.width <= 0 || intrinsic.height <= 0)
        return CGSizeZero;
    const CGFloat boundsWidth = bounds().size.width;
    const CGSize fitted = sizeThatFits(CGSizeMake(boundsWidth > 0 ? boundsWidth : DBL_MAX, DBL_MAX));
    // The fitted height wins only when it is over half a point shorter: 30 against 44 gives 30,
    // but 43.8 gives 44.
    const CGFloat height =
        fitted.height > 0 && fitted.height < intrinsic.height - 0.5 ? fitted.height : intrinsic.height;
    return {intrinsic.width, height};
}

void CVXReactButtonView::centerSurfaceContentIfNeeded() {
    const CGRect b = bounds();
    if (b.size.width <= 0 || b.size.height <= 0)
        return;
    auto host = surfaceHostView();
    if (!host || host.get() == this)
        return;
    CGRect hostFrame = host->frame();
    // Back to the origin first, so the shift below is worked out afresh on each pass.
    host->setFrame(CGRectMake(0, 0, hostFrame.size.width > 0 ? hostFrame.size.width : b.size.width,
                              hostFrame.size.height > 0 ? hostFrame.size.height : b.size.height));

    const CGRect content = visibleLeafContentBounds();
    // With no visible leaf to measure, the host is centred as a whole: 20 measured in 44 gives y =
    // 12.
    if (CGRectIsEmpty(content)) {
        const CGFloat measured = measuredSurfaceContentSize().height;
        if (measured > 0 && b.size.height > measured + 0.5)
            host->setFrame(CGRectMake(0, (b.size.height - measured) * 0.5, b.size.width, measured));
        return;
    }
    const CGFloat offset = (b.size.height - content.size.height) * 0.5;
    // For 44-point bounds and content 20 high at y = 2, the offset is 12 and the host moves down
    // by 10.
    const CGFloat shift = offset - content.origin.y;
    if (std::fabs(shift) > 0.5) {
        CGRect frame = host->frame();
        frame.origin.y += shift;
        host->setFrame(frame);
    }
}
