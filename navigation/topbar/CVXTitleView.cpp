/*
 * Stacks two optional labels and passes colours on to them; the setters only store the labels, so
 * the caller must also add them as subviews, as CVXTitleViewHelper does.
 */
#include "navigation/topbar/CVXTitleView.h"

std::shared_ptr<CVXTitleView> CVXTitleView::create(CGRect frame) {
    auto view = createShared<CVXTitleView>();
    view->setFrame(frame);
    return view;
}

void CVXTitleView::layoutSubviews() {
    const CGRect frame = this->frame();
    const CGFloat titleHeight = titleLabel_ ? titleLabel_->frame().size.height : 0;
    const CGFloat subtitleHeight = subtitleLabel_ ? subtitleLabel_->frame().size.height : 0;
    // In a 44-point view with labels 20 and 14 high, the title starts at 5 and the subtitle at 25.
    const CGFloat top = (frame.size.height - (titleHeight + subtitleHeight)) * 0.5;
    if (titleLabel_)
        titleLabel_->setFrame(CGRectMake(0, top, frame.size.width, titleHeight));
    if (subtitleLabel_)
        subtitleLabel_->setFrame(CGRectMake(0, top + titleHeight, frame.size.width, subtitleHeight));
}

void CVXTitleView::setTitleColor(const UIColorPtr& color) {
    if (titleLabel_)
        titleLabel_->setTextColor(color);
}

void CVXTitleView::setSubtitleColor(const UIColorPtr& color) {
    if (subtitleLabel_)
        subtitleLabel_->setTextColor(color);
}
