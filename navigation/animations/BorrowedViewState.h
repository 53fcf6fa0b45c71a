#pragma once

#include <cstddef>
#include <memory>

#include "platform/quartz/CATransform3D.h"
#include "platform/quartz/CGGeometry.h"
#include "platform/uikit/UIView.h"

class UIColor;

// What a transition may change on a view it borrows from a screen, taken before it
// changes anything: where the view sits (superview and place among its siblings), its
// geometry (centre, bounds, layer transform), alpha, background colour, corner radius,
// autoresizing mask and content mode. restore() puts all of it back, however far the
// transition got.
class BorrowedViewState {
public:
    BorrowedViewState() = default;
    explicit BorrowedViewState(const UIView& view);

    // Into its superview at its old place (or the last place, when fewer views are there
    // now); a view that had no superview is left where it is.
    void restore(const std::shared_ptr<UIView>& view) const;
    // The geometry, alpha, colour, radius, mask and mode alone.
    void restoreLooks(UIView& view) const;

    const std::shared_ptr<UIView>& superview() const { return superview_; }
    size_t index() const { return index_; }

private:
    std::shared_ptr<UIView> superview_;
    size_t index_ = 0;
    CGPoint center_;
    CGRect bounds_;
    CATransform3D transform_ = CATransform3DIdentity;
    double alpha_ = 1;
    std::shared_ptr<UIColor> backgroundColor_;
    double cornerRadius_ = 0;
    UIViewAutoresizing autoresizingMask_ = UIViewAutoresizingNone;
    UIViewContentMode contentMode_ = UIViewContentMode::ScaleToFill;
};
