/*
 * Draws an image into a square transparent bitmap through a circular clip, then adds the border on
 * top. The clip must be set before the image is drawn, since it affects only later drawing, and it
 * stays in force for the border.
 */
#include "modules/imagerounder/Utils/UIImage+RoundedImage.h"

#include <algorithm>

#include "platform/quartz/CGContext.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIImage.h"

namespace RoundedImage {

std::shared_ptr<UIImage> roundedImageToSize(const std::shared_ptr<UIImage>& image, CGFloat size,
                                            CGFloat borderWidth,
                                            const std::shared_ptr<UIColor>& borderColor) {
    if (!image)
        return nullptr;
    auto context = CGBitmapContext::create({size, size}, image->scale(), false);
    if (!context)
        return nullptr;

    const CGRect bounds{0, 0, size, size};
    context->addEllipseInRect(bounds);
    context->clip();

    CGSize source = image->size();
    if (source.width > 0 && source.height > 0) {
        // The larger ratio covers the whole square. For 200 by 100 points and a size of 50 the
        // ratios are 0.25 and 0.5, so the image is drawn 100 by 50 at x = -25 and loses 25 points
        // on each side.
        CGFloat fill = std::max(size / source.width, size / source.height);
        CGSize drawn{source.width * fill, source.height * fill};
        context->drawImage({(size - drawn.width) / 2, (size - drawn.height) / 2, drawn.width, drawn.height},
                           image->CGImage());
    }

    ::CGColor border = borderColor ? borderColor->CGColor() : kCGColorClear;
    if (borderWidth > 0 && border.alpha > 0) {
        context->setStrokeColor(border);
        context->setFillColor(border);
        // A border at least as wide as the radius leaves no hole, so the circle is filled instead
        // of stroked.
        if (borderWidth * 2 >= size) {
            context->fillEllipseInRect(bounds);
        } else {
            // The stroke's outer edge runs along the circle, as a layer's border does.
            CGFloat inset = borderWidth / 2;
            context->setLineWidth(borderWidth);
            // A stroke lies half on each side of its path. With size 100 and width 10 the path is
            // inset by 5 and 90 across, so the line covers the outer 10 points exactly.
            context->strokeEllipseInRect({inset, inset, size - borderWidth, size - borderWidth});
        }
    }
    return UIImage::imageWithCGImage(context->makeImage(), image->scale());
}

}  // namespace RoundedImage
