/*
 * Makes an image by pushing a new bitmap context, running the caller's block while it is current
 * and wrapping the pixels drawn.
 */
#include "platform/uikit/UIGraphicsImageRenderer.h"

#include "platform/foundation/PlatformSettings.h"
#include "platform/uikit/UIGraphics.h"
#include "platform/uikit/UIImage.h"

CGFloat UIGraphicsImageRenderer::scale() const {
    if (scale_ > 0)
        return scale_;
    CGFloat screen = PlatformSettings::current().screenScale;
    return screen > 0 ? screen : 1;
}

std::shared_ptr<UIImage> UIGraphicsImageRenderer::imageWithActions(
    const std::function<void(CGContext& context)>& actions) const {
    auto context = CGBitmapContext::create(size_, scale(), opaque_);
    if (!context)
        return nullptr;
    UIGraphicsPushContext(context);
    try {
        if (actions)
            actions(*context);
    } catch (...) {
        // Without this pop a throwing block would leave its context current for whatever this
        // thread draws next.
        UIGraphicsPopContext();
        throw;
    }
    UIGraphicsPopContext();
    return UIImage::imageWithCGImage(context->makeImage(), context->scale());
}
