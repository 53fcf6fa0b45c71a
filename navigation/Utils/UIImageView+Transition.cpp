/*
 * Works out how large an image appears in an image view, using the superview's size as the
 * container and the view's own content mode as the rule.
 */
#include "navigation/Utils/UIImageView+Transition.h"

#include <algorithm>

namespace Transition {

CGRect resolveBoundsWithImageSize(const UIImageView& imageView, CGSize imageSize) {
    auto superview = imageView.superview();
    const CGSize container = superview ? superview->bounds().size : CGSizeZero;
    const CGFloat w = imageSize.width, h = imageSize.height;
    const CGFloat W = container.width, H = container.height;
    // Without a measured superview or image the ratios mean nothing; keep the bounds.
    if (W <= 0 || H <= 0 || w <= 0 || h <= 0)
        return imageView.bounds();
    switch (imageView.contentMode()) {
        case UIViewContentMode::ScaleAspectFit: {
            // A 400 by 200 image in a 100 by 100 container gives s = 4 and a result of 100 by 50.
            CGFloat s = std::max(w / W, h / H);
            return CGRectMake(0, 0, w / s, h / s);
        }
        case UIViewContentMode::ScaleAspectFill: {
            // The same image gives s = 2 here, so 200 by 100 covers the container.
            CGFloat s = std::min(w / W, h / H);
            return CGRectMake(0, 0, w / s, h / s);
        }
        case UIViewContentMode::Center:
            return CGRectMake(0, 0, w, h);
        default:
            return imageView.bounds();
    }
}

}  // namespace Transition
