/*
 * Composes the icon in an off-screen image context, painting the background first so that the icon
 * lies on top. Each path that begins a context also ends it.
 */
#include "navigation/topbar/CVXIconDrawer.h"

#include "platform/uikit/UIGraphics.h"

std::shared_ptr<UIImage> CVXIconDrawer::draw(const std::shared_ptr<UIImage>& image,
                                             const UIColorPtr& imageColor, const UIColorPtr& backgroundColor,
                                             CGSize size, CGFloat cornerRadius) const {
    if (!image)
        return nullptr;
    // False makes the context non-opaque, so the area outside the rounded corners stays
    // transparent.
    UIGraphicsBeginImageContextWithOptions(size, false, image->scale());
    auto context = UIGraphicsGetCurrentContext();
    if (!context) {
        // The begin call is paired with an end even when it gave no context.
        UIGraphicsEndImageContext();
        return nullptr;
    }
    if (backgroundColor) {
        context->setFillColor(backgroundColor->CGColor());
        context->beginPath();
        context->addRoundedRect(CGRectMake(0, 0, size.width, size.height), cornerRadius);
        context->fillPath();
    }
    const CGSize imageSize = image->size();
    // A 24 by 24 icon in a 40 by 40 image starts at (8, 8). In a 20 by 20 image it starts at (-2,
    // -2), and the overhang is cut off.
    const CGRect imageRect =
        CGRectMake((size.width - imageSize.width) * 0.5, (size.height - imageSize.height) * 0.5,
                   imageSize.width, imageSize.height);
    if (imageColor)
        image->imageWithRenderingMode(UIImageRenderingMode::AlwaysTemplate)
            ->drawInRect(imageRect, imageColor);
    else
        image->drawInRect(imageRect);
    auto result = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    // As a template, the filled background and the icon would merge into one shape of a single
    // tint.
    if (result && backgroundColor)
        return result->imageWithRenderingMode(UIImageRenderingMode::AlwaysOriginal);
    return result;
}
