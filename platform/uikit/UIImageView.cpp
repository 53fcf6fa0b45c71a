/*
 * Chooses between a normal and a highlighted image and draws the choice where the content mode
 * puts it. Sizing, drawing and the debug dump all go through displayedImage(), so they agree on
 * which image counts. The placement itself is a pure function of mode, image size and bounds.
 */
#include "platform/uikit/UIImageView.h"

#include <algorithm>

std::shared_ptr<UIImageView> UIImageView::create(CGRect frame) {
    auto view = createShared<UIImageView>();
    view->setUserInteractionEnabled(false);
    view->setFrame(frame);
    return view;
}

// Without an image the view starts with an empty frame. Later calls to setImage() leave the frame
// as it is.
std::shared_ptr<UIImageView> UIImageView::createWithImage(const std::shared_ptr<UIImage>& image) {
    auto view = create(image ? CGRect{{0, 0}, image->size()} : CGRectZero);
    view->setImage(image);
    return view;
}

void UIImageView::setImage(std::shared_ptr<UIImage> image) {
    image_ = std::move(image);
    // The intrinsic size is read from the displayed image, so layout has to learn that it may have
    // changed.
    invalidateIntrinsicContentSize();
}

void UIImageView::setHighlightedImage(std::shared_ptr<UIImage> image) {
    highlightedImage_ = std::move(image);
}

void UIImageView::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
}

std::shared_ptr<UIImage> UIImageView::displayedImage() const {
    return highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
}

// Outside the scaling modes the image keeps its size and may stick out of the bounds: 120 wide,
// centred in bounds 100 wide at x 0, it starts at x -10.
CGRect UIImageView::imageRectForContentMode(UIViewContentMode mode, CGSize size, CGRect bounds) {
    CGFloat W = bounds.size.width, H = bounds.size.height;
    CGFloat x0 = bounds.origin.x, y0 = bounds.origin.y;
    auto centred = [&](CGSize s) { return CGRect{{x0 + (W - s.width) / 2, y0 + (H - s.height) / 2}, s}; };
    switch (mode) {
        case UIViewContentMode::ScaleToFill:
        case UIViewContentMode::Redraw:
            return bounds;
        case UIViewContentMode::ScaleAspectFit:
        case UIViewContentMode::ScaleAspectFill: {
            // An empty image has no aspect ratio, and the divisions below need sides above zero.
            if (size.width <= 0 || size.height <= 0)
                return bounds;
            CGFloat sx = W / size.width, sy = H / size.height;
            // A 200x100 image in 100x100 bounds has the factors 0.5 and 1. Fit takes 0.5 and gives
            // 100x50 at (0, 25); fill takes 1 and gives 200x100 at (-50, 0), overflowing on both
            // sides.
            CGFloat s = mode == UIViewContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            return centred({size.width * s, size.height * s});
        }
        case UIViewContentMode::Center:
            return centred(size);
        case UIViewContentMode::Top:
            return {{x0 + (W - size.width) / 2, y0}, size};
        case UIViewContentMode::Bottom:
            return {{x0 + (W - size.width) / 2, y0 + H - size.height}, size};
        case UIViewContentMode::Left:
            return {{x0, y0 + (H - size.height) / 2}, size};
        case UIViewContentMode::Right:
            return {{x0 + W - size.width, y0 + (H - size.height) / 2}, size};
        case UIViewContentMode::TopLeft:
            return {{x0, y0}, size};
        case UIViewContentMode::TopRight:
            return {{x0 + W - size.width, y0}, size};
        case UIViewContentMode::BottomLeft:
            return {{x0, y0 + H - size.height}, size};
        case UIViewContentMode::BottomRight:
            return {{x0 + W - size.width, y0 + H - size.height}, size};
    }
    return bounds;
}

CGSize UIImageView::sizeThatFits(CGSize) const {
    auto image = displayedImage();
    return image ? image->size() : CGSizeZero;
}

CGSize UIImageView::intrinsicContentSize() const {
    auto image = displayedImage();
    // -1 is UIKit's "no intrinsic metric": an empty view states no size of its own here, whereas
    // sizeThatFits() answers zero.
    return image ? image->size() : CGSize{-1, -1};
}

void UIImageView::drawRect(CGRect rect) {
    auto image = displayedImage();
    if (!image)
        return;
    const UITraitCollection traits = traitCollection();
    // The variant for the current traits is picked first, because its size and template flag
    // decide the placement and tinting below.
    image = image->imageWithTraitCollection(traits);
    CGRect target = imageRectForContentMode(contentMode(), image->size(), bounds());
    if (image->isTemplate()) {
        image->drawInRect(target, tintColor()->resolvedColorWithTraitCollection(traits));
    } else {
        image->drawInRect(target);
    }
}

std::string UIImageView::dumpDetails() const {
    auto image = displayedImage();
    if (!image)
        return {};
    return "image=" + (image->name().empty() ? std::string("(drawn)") : image->name());
}
