#pragma once

#include <memory>

#include "platform/foundation/CreateShared.h"
#include "platform/runtime/RCTSurface.h"
#include "platform/uikit/UIView.h"

// How a surface-hosting view measures its surface, a bit set: an exact dimension is the
// one the view is given; an at-most one caps the content's; otherwise the content's size.
using RCTSurfaceSizeMeasureMode = int;
inline constexpr RCTSurfaceSizeMeasureMode RCTSurfaceSizeMeasureModeWidthUndefined = 0;
inline constexpr RCTSurfaceSizeMeasureMode RCTSurfaceSizeMeasureModeWidthExact = 1 << 0;
inline constexpr RCTSurfaceSizeMeasureMode RCTSurfaceSizeMeasureModeWidthAtMost = 1 << 1;
inline constexpr RCTSurfaceSizeMeasureMode RCTSurfaceSizeMeasureModeHeightUndefined = 0;
inline constexpr RCTSurfaceSizeMeasureMode RCTSurfaceSizeMeasureModeHeightExact = 1 << 2;
inline constexpr RCTSurfaceSizeMeasureMode RCTSurfaceSizeMeasureModeHeightAtMost = 1 << 3;

// A view that shows one surface: it is the surface's delegate, holds the surface's root
// view as its subview once content is mounted, and lays it out by its measure mode.
class RCTSurfaceHostingView : public UIView, public RCTSurfaceDelegate {
public:
    static std::shared_ptr<RCTSurfaceHostingView> create(std::shared_ptr<RCTSurface> surface,
                                                         RCTSurfaceSizeMeasureMode sizeMeasureMode);
    // For subclasses, right after createShared in their create: keeps the surface and becomes its delegate.
    void initWithSurface(std::shared_ptr<RCTSurface> surface, RCTSurfaceSizeMeasureMode sizeMeasureMode);

    const std::shared_ptr<RCTSurface>& surface() const { return surface_; }
    RCTSurfaceStage stage() const;
    RCTSurfaceSizeMeasureMode sizeMeasureMode() const { return sizeMeasureMode_; }
    void setSizeMeasureMode(RCTSurfaceSizeMeasureMode mode);

    CGSize sizeThatFits(CGSize size) const override;
    // The surface's content size.
    CGSize intrinsicContentSize() const override;
    void layoutSubviews() override;

    // Surface delegate; safe from any thread (the work moves to the main queue).
    // Subclasses that override call the base.
    void surfaceDidChangeStage(const std::shared_ptr<RCTSurface>& surface, RCTSurfaceStage stage) override;
    void surfaceDidChangeIntrinsicSize(const std::shared_ptr<RCTSurface>& surface) override;

protected:
    friend struct CreateAccess;
    RCTSurfaceHostingView() = default;

private:
    void attachSurfaceView();

    std::shared_ptr<RCTSurface> surface_;
    RCTSurfaceSizeMeasureMode sizeMeasureMode_ = 0;
};
