// Drawing a view tree into the current UIGraphics context: the headless stand-in for
// what the screen would show, used for snapshots and for tests that check pixels.

#include <cmath>

#include "platform/foundation/PlatformSettings.h"
#include "platform/uikit/UIGraphics.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIView.h"

namespace {

// Starts a fresh path, so nothing left from an earlier shape joins the fill, clip or stroke the
// caller runs next.
void addBoundsPath(CGContext& context, CGRect bounds, CGFloat radius) {
    context.beginPath();
    if (radius > 0) {
        context.addRoundedRect(bounds, radius);
    } else {
        context.addRect(bounds);
    }
}

// Draws the view in its own bounds coordinates (the context is already mapped there).
void drawView(CGContext& context, UIView& view, CGFloat opacity) {
    auto layer = view.layer();
    CGRect bounds = layer->bounds();
    // The radius is held to half the shorter side, so corner arcs never overlap: bounds of 100 by
    // 40 with a radius of 30 draw with 20.
    CGFloat radius = std::min({layer->cornerRadius(), bounds.size.width / 2, bounds.size.height / 2});
    // The opacity passed in is already multiplied down from the root: a child at 0.5 inside a
    // parent at 0.5 draws at 0.25.
    context.setAlpha(opacity);

    CGColorRef background;
    // The view's own colour wins and is resolved against its traits; the layer's colour counts
    // only when the view has none.
    if (auto colour = view.backgroundColor()) {
        background = colour->resolvedColorWithTraitCollection(view.traitCollection())->CGColor();
    } else {
        background = layer->backgroundColor();
    }
    if (background && background->alpha > 0) {
        context.setFillColor(*background);
        addBoundsPath(context, bounds, radius);
        context.fillPath();
    }

    // This saved state confines the clip to drawRect and the subviews; the border below is stroked
    // after the restore, outside the clip.
    context.saveGState();
    if (layer->masksToBounds()) {
        addBoundsPath(context, bounds, radius);
        context.clip();
    }
    view.drawRect(bounds);
    for (const auto& sub : view.subviews()) {
        auto subLayer = sub->layer();
        CGFloat subOpacity = opacity * sub->alpha();
        // Skipping here drops the whole subtree. The root of a draw does not pass this test, so a
        // hidden root is still drawn.
        if (sub->isHidden() || subLayer->isHidden() || subOpacity <= 0)
            continue;
        context.saveGState();
        CGPoint position = subLayer->position();
        CGRect b = subLayer->bounds();
        CGPoint anchor = subLayer->anchorPoint();
        // The layer's position places its anchor point in the parent, and the transform turns
        // about that point. With position (50,50), size 20 by 10, anchor (0.5,0.5) and no
        // transform, the last step moves by (-10,-5), so the corner lands at (40,45). Reordering
        // these calls would move the pivot.
        context.translateCTM(position.x, position.y);
        context.concatCTM(subLayer->affineTransform());
        context.translateCTM(-(b.origin.x + anchor.x * b.size.width),
                             -(b.origin.y + anchor.y * b.size.height));
        drawView(context, *sub, subOpacity);
        context.restoreGState();
    }
    context.restoreGState();

    if (layer->borderWidth() > 0 && layer->borderColor()) {
        context.setAlpha(opacity);
        context.setStrokeColor(*layer->borderColor());
        context.setLineWidth(layer->borderWidth());
        // A stroke is centred on its path, so the path moves in by half the width to keep the
        // border inside the bounds. Width 4 and radius 10 give inset 2 and path radius 8, whose
        // outer edge is again 10.
        CGFloat inset = layer->borderWidth() / 2;
        addBoundsPath(context, CGRectInset(bounds, inset, inset), std::max<CGFloat>(0, radius - inset));
        context.strokePath();
    }
}

}  // namespace

bool UIView::drawViewHierarchyInRect(CGRect rect, bool) {
    auto context = UIGraphicsGetCurrentContext();
    if (!context)
        return false;
    auto keep = self<UIView>();
    CGRect b = bounds();
    context->saveGState();
    context->translateCTM(rect.origin.x, rect.origin.y);
    // An empty view would divide by zero, so it is drawn unscaled. Otherwise bounds stretch to the
    // rect on each axis: 200 by 100 into 100 by 100 scales by 0.5 and 1.
    if (b.size.width > 0 && b.size.height > 0) {
        context->scaleCTM(rect.size.width / b.size.width, rect.size.height / b.size.height);
    }
    context->translateCTM(-b.origin.x, -b.origin.y);
    drawView(*context, *this, alpha());
    context->restoreGState();
    return true;
}

std::shared_ptr<UIImage> UIView::renderImage(CGFloat scale) {
    if (scale <= 0)
        scale = PlatformSettings::current().screenScale;
    if (scale <= 0)
        scale = 1;
    CGSize size = bounds().size;
    auto context = CGBitmapContext::create(size, scale);
    if (!context)
        return nullptr;
    // drawViewHierarchyInRect draws into the current context, so the bitmap has to be pushed
    // first; the pop hands the earlier context back.
    UIGraphicsPushContext(context);
    drawViewHierarchyInRect({{0, 0}, size});
    UIGraphicsPopContext();
    return UIImage::imageWithCGImage(context->makeImage(), scale, "snapshot");
}

std::shared_ptr<UIView> UIView::snapshotViewAfterScreenUpdates(bool) {
    auto snapshot = UIImageView::create(frame());
    snapshot->setImage(renderImage());
    snapshot->setBounds({{0, 0}, bounds().size});
    snapshot->setRuntimeClassName("_UIReplicantView");
    return snapshot;
}
