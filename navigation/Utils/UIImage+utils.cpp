/*
 * Makes new images from old ones or from a plain colour, drawing on a renderer's canvas where the
 * size or content changes.
 */
#include "navigation/Utils/UIImage+utils.h"

#include "platform/uikit/UIGraphicsImageRenderer.h"

namespace UIImageUtils {

std::shared_ptr<UIImage> withTintColor(const UIImage& image, const std::shared_ptr<UIColor>& color) {
    return image.imageWithTintColor(color, UIImageRenderingMode::AlwaysTemplate);
}

std::shared_ptr<UIImage> imageWithSize(CGSize size, const std::shared_ptr<UIColor>& color) {
    UIGraphicsImageRenderer renderer(size, 1, false);
    return renderer.imageWithActions([&](CGContext& context) {
        // Without a colour nothing is drawn, and the canvas stays transparent.
        if (!color)
            return;
        context.setFillColor(color->CGColor());
        context.fillRect(CGRectMake(0, 0, size.width, size.height));
    });
}

std::shared_ptr<UIImage> imageWithInsets(const UIImage& image, const UIEdgeInsets& insets) {
    CGSize size = image.size();
    // A 20 by 10 image with insets top 1, left 2, bottom 3 and right 4 gets a 26 by 14 canvas and
    // is drawn at (2, 1).
    CGSize canvas =
        CGSizeMake(insets.left + size.width + insets.right, insets.top + size.height + insets.bottom);
    UIGraphicsImageRenderer renderer(canvas, image.scale(), false);
    return renderer.imageWithActions(
        [&](CGContext&) { image.drawAtPoint(CGPointMake(insets.left, insets.top)); });
}

}  // namespace UIImageUtils
