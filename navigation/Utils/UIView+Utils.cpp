/*
 * Sorts views by kind, halts scrolling across a view tree and keeps an image at the back of a
 * view.
 */
#include "navigation/Utils/UIView+Utils.h"

#include "platform/runtime/RCTComponentViews.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIScrollView.h"

namespace UIViewUtils {

int viewType(const std::shared_ptr<UIView>& view) {
    // Component views are tested before the plain image view, so one that is also a UIImageView
    // still answers 0. A null view fails every cast and answers 3.
    if (std::dynamic_pointer_cast<RCTImageComponentView>(view))
        return 0;
    if (std::dynamic_pointer_cast<RCTParagraphComponentView>(view))
        return 2;
    if (std::dynamic_pointer_cast<UIImageView>(view))
        return 1;
    return 3;
}

void stopMomentumScrollViews(const std::shared_ptr<UIView>& view) {
    if (!view)
        return;
    if (auto scrollView = std::dynamic_pointer_cast<UIScrollView>(view))
        scrollView->setContentOffset(scrollView->contentOffset(), false);
    for (const auto& subview : view->subviews()) stopMomentumScrollViews(subview);
}

void setBackgroundImageView(UIView& view, const std::shared_ptr<UIImage>& image) {
    std::shared_ptr<UIImageView> imageView;
    if (!view.subviews().empty())
        imageView = std::dynamic_pointer_cast<UIImageView>(view.subviews().front());
    if (!imageView) {
        imageView = UIImageView::create(view.bounds());
        view.insertSubview(imageView, 0);
    }
    // Aspect fill can draw past the edges, so the layer has to clip.
    imageView->layer()->setMasksToBounds(true);
    imageView->setImage(image);
    imageView->setContentMode(UIViewContentMode::ScaleAspectFill);
}

}  // namespace UIViewUtils
