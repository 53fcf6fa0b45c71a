#pragma once

#include <memory>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIView.h"

// Shows an image, placed in its bounds by the content mode; template images are drawn in
// the view's tint colour.
class UIImageView : public UIView {
public:
    static std::shared_ptr<UIImageView> create(CGRect frame = CGRectZero);
    // Framed to the image's size at (0, 0).
    static std::shared_ptr<UIImageView> createWithImage(const std::shared_ptr<UIImage>& image);

    std::shared_ptr<UIImage> image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> image);
    std::shared_ptr<UIImage> highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<UIImage> image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    // The image shown now (the highlighted one while highlighted, when there is one).
    std::shared_ptr<UIImage> displayedImage() const;

    // Where an image of `imageSize` is drawn in `bounds` for a content mode.
    static CGRect imageRectForContentMode(UIViewContentMode mode, CGSize imageSize, CGRect bounds);

    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;
    void drawRect(CGRect rect) override;
    std::string dumpDetails() const override;

protected:
    friend struct CreateAccess;
    UIImageView() = default;

private:
    std::shared_ptr<UIImage> image_;
    std::shared_ptr<UIImage> highlightedImage_;
    bool highlighted_ = false;
};

using UIImageViewPtr = std::shared_ptr<UIImageView>;
