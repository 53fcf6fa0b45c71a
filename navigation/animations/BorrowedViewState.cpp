/*
 * Copies a view's placement and looks when constructed and writes them back on restore. The
 * superview is held by a shared pointer, so it stays alive as long as this state does. restore
 * reinserts the view first and sets the looks after, so the saved values overwrite whatever the
 * insertion may have changed.
 */
#include "navigation/animations/BorrowedViewState.h"

#include <algorithm>

#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIColor.h"

BorrowedViewState::BorrowedViewState(const UIView& view)
    : superview_(view.superview()),
      center_(view.center()),
      bounds_(view.bounds()),
      transform_(view.layer()->transform()),
      alpha_(view.alpha()),
      backgroundColor_(view.backgroundColor()),
      cornerRadius_(view.layer()->cornerRadius()),
      autoresizingMask_(view.autoresizingMask()),
      contentMode_(view.contentMode()) {
    if (!superview_)
        return;
    const auto& siblings = superview_->subviews();
    auto at = std::find_if(siblings.begin(), siblings.end(),
                           [&](const std::shared_ptr<UIView>& sibling) { return sibling.get() == &view; });
    index_ = static_cast<size_t>(at - siblings.begin());
}

void BorrowedViewState::restoreLooks(UIView& view) const {
    // The transform first: centre and bounds are set on an unscaled view.
    view.layer()->setTransform(transform_);
    view.setBounds(bounds_);
    view.setCenter(center_);
    view.setAlpha(alpha_);
    view.setBackgroundColor(backgroundColor_);
    view.layer()->setCornerRadius(cornerRadius_);
    view.setAutoresizingMask(autoresizingMask_);
    view.setContentMode(contentMode_);
}

void BorrowedViewState::restore(const std::shared_ptr<UIView>& view) const {
    // The index is capped at the current number of subviews: a saved index of 4 with 2 subviews
    // left becomes 2, the end of the list.
    if (superview_)
        superview_->insertSubview(view, std::min(index_, superview_->subviews().size()));
    restoreLooks(*view);
}
