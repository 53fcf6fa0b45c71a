#pragma once

#include <memory>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIView.h"

// A view that places an inner image view itself for every content mode, so that a change
// of content mode can be animated as a change of the inner view's frame. Clips to its
// bounds; scale-aspect-fit unless told otherwise.
class ContentModeImageView : public UIView {
public:
    static std::shared_ptr<ContentModeImageView> create(CGRect frame = CGRectZero);
    // Sets the image without laying out.
    static std::shared_ptr<ContentModeImageView> createWithImage(std::shared_ptr<UIImage> image);

    const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }
    std::shared_ptr<UIImage> image() const { return imageView_ ? imageView_->image() : nullptr; }
    void setImage(std::shared_ptr<UIImage> image);
    // The inner image view's size.
    CGSize presentationImageSize() const;

    void setContentMode(UIViewContentMode mode) override;
    void layoutSubviews() override;
    // Places the inner image view for the content mode; nothing while the view or the
    // image has no width or height.
    void layoutImageView();

protected:
    friend struct CreateAccess;
    ContentModeImageView() = default;

private:
    void setUp();

    std::shared_ptr<UIImageView> imageView_;
};
