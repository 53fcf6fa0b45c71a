/*
 * Shows a blur effect as a flat translucent tint over the view's bounds; the pixels behind are not
 * blurred. The tint is painted in drawRect, so the content view, being a subview, appears on top
 * of it.
 */
#include "platform/uikit/UIVisualEffectView.h"

#include "platform/uikit/UIGraphics.h"

std::shared_ptr<UIVisualEffectView> UIVisualEffectView::create(std::shared_ptr<UIVisualEffect> effect,
                                                               CGRect frame) {
    auto view = createShared<UIVisualEffectView>();
    view->effect_ = std::move(effect);
    view->setFrame(frame);
    // The content view is made after setFrame, so it takes its first size from the frame directly;
    // the flexible mask handles later resizes.
    view->contentView_ = UIView::create({{0, 0}, frame.size});
    view->contentView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                            UIViewAutoresizingFlexibleHeight);
    view->addSubview(view->contentView_);
    return view;
}

void UIVisualEffectView::drawRect(CGRect) {
    auto blur = std::dynamic_pointer_cast<UIBlurEffect>(effect_);
    auto context = UIGraphicsGetCurrentContext();
    // No effect, or one that is not a blur, paints nothing.
    if (!blur || !context)
        return;
    context->setFillColor(blur->isDark() ? CGColor{0.1, 0.1, 0.1, 0.7} : CGColor{0.97, 0.97, 0.97, 0.7});
    context->fillRect(bounds());
}

std::string UIVisualEffectView::dumpDetails() const {
    return effect_ ? "effect=" + effect_->effectDescription() : "";
}
