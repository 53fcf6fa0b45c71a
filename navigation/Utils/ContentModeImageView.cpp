/*
 * Sizes and places an inner image view by hand inside a clipping outer view. The outer view keeps
 * the content mode as a setting, while the inner one stretches its image to whatever rectangle it
 * is given. A new image, a new content mode and a layout pass all end in the same placement step,
 * which reads the current bounds, image and mode afresh. The create functions must be used to make
 * a view, because they build the inner image view that later calls rely on.
 */
#include "navigation/Utils/ContentModeImageView.h"

#include <algorithm>

std::shared_ptr<ContentModeImageView> ContentModeImageView::create(CGRect frame) {
    auto view = createShared<ContentModeImageView>();
    view->setFrame(frame);
    // The inner view copies this frame when it is built, so the frame is set first.
    view->setUp();
    return view;
}

std::shared_ptr<ContentModeImageView> ContentModeImageView::createWithImage(std::shared_ptr<UIImage> image) {
    auto view = create();
    view->imageView_->setImage(std::move(image));
    return view;
}

void ContentModeImageView::setUp() {
    setClipsToBounds(true);
    // Calls the base setter directly, because the override would also run a layout before the
    // inner view exists.
    UIView::setContentMode(UIViewContentMode::ScaleAspectFit);
    if (!imageView_) {
        imageView_ = UIImageView::create(frame());
        // The inner view must stretch its image, since the proportions are already settled by its
        // own size.
        imageView_->setContentMode(UIViewContentMode::ScaleToFill);
        addSubview(imageView_);
    }
}

void ContentModeImageView::setImage(std::shared_ptr<UIImage> image) {
    // Needs the inner view to exist; unlike the image getter, this does not check for null.
    imageView_->setImage(std::move(image));
    layoutImageView();
}

CGSize ContentModeImageView::presentationImageSize() const {
    return imageView_->bounds().size;
}

void ContentModeImageView::setContentMode(UIViewContentMode mode) {
    UIView::setContentMode(mode);
    layoutImageView();
}

void ContentModeImageView::layoutSubviews() {
    layoutImageView();
}

void ContentModeImageView::layoutImageView() {
    auto image = this->image();
    const CGFloat W = bounds().size.width, H = bounds().size.height;
    // Zero sizes stop here, which keeps the divisions below from dividing by zero; the inner view
    // keeps its last placement.
    if (!imageView_ || !image || W == 0 || H == 0)
        return;
    const CGSize S = image->size();
    if (S.width == 0 || S.height == 0)
        return;
    const CGSize N = CGSizeMake(S.width / image->scale(), S.height / image->scale());

    CGSize size = N;
    CGPoint center = CGPointMake(W / 2, H / 2);
    switch (contentMode()) {
        case UIViewContentMode::ScaleToFill:
        case UIViewContentMode::Redraw:
            size = CGSizeMake(W, H);
            break;
        case UIViewContentMode::ScaleAspectFit: {
            // The larger ratio makes the whole image fit. For N of 200 by 100 in a 100 by 100
            // view, r is 2 and the size is 100 by 50.
            CGFloat r = std::max(N.width / W, N.height / H);
            size = CGSizeMake(N.width / r, N.height / r);
            break;
        }
        case UIViewContentMode::ScaleAspectFill: {
            // The smaller ratio covers the view. With the same numbers r is 1 and the size is 200
            // by 100, the excess width being clipped.
            CGFloat r = std::min(N.width / W, N.height / H);
            size = CGSizeMake(N.width / r, N.height / r);
            break;
        }
        case UIViewContentMode::Center:
            break;
        case UIViewContentMode::Top:
            center = CGPointMake(W / 2, S.height / 2);
            break;
        case UIViewContentMode::Bottom:
            center = CGPointMake(W / 2, H - S.height / 2);
            break;
        case UIViewContentMode::Left:
            center = CGPointMake(S.width / 2, H / 2);
            break;
        case UIViewContentMode::Right:
            center = CGPointMake(W - S.width / 2, H / 2);
            break;
        case UIViewContentMode::TopLeft:
            center = CGPointMake(S.width / 2, S.height / 2);
            break;
        case UIViewContentMode::TopRight:
            center = CGPointMake(W - S.width / 2, S.height / 2);
            break;
        case UIViewContentMode::BottomLeft:
            center = CGPointMake(S.width / 2, H - S.height / 2);
            break;
        case UIViewContentMode::BottomRight:
            center = CGPointMake(W - S.width / 2, H - S.height / 2);
            break;
    }
    imageView_->setBounds(CGRectMake(0, 0, size.width, size.height));
    imageView_->setCenter(center);
}
