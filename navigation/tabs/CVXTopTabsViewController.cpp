/*
 * Lays out a segmented control above a content view and swaps tab views inside that content view.
 * setUpViews must run before acceptChildViewControllers, which uses both. From then on a segment's
 * value change leads to setSelectedViewControllerIndex, where current_ records the tab on screen.
 */
#include "navigation/tabs/CVXTopTabsViewController.h"

#include <algorithm>

#include "platform/uikit/UISegmentedControl.h"

std::shared_ptr<CVXTopTabsViewController> CVXTopTabsViewController::create(
    CVXLayoutParts parts, const std::vector<UIViewControllerPtr>& childViewControllers) {
    // The tabs go into the content area.
    return make<CVXTopTabsViewController>(std::move(parts), childViewControllers,
                                          [](CVXTopTabsViewController& topTabs) { topTabs.setUpViews(); });
}

void CVXTopTabsViewController::setUpViews() {
    auto view = this->view();
    view->setBackgroundColor(UIColor::whiteColor());
    setEdgesForExtendedLayout(UIRectEdgeNone);
    CGRect bounds = view->bounds();
    segmentedControl_ =
        UISegmentedControl::create({}, CGRectMake(0, 0, bounds.size.width, kSegmentedControlHeight));
    // The control belongs to this controller, so a strong capture in its handler would keep the
    // two alive in a cycle.
    std::weak_ptr<CVXTopTabsViewController> weak = self<CVXTopTabsViewController>();
    segmentedControl_->addTarget(
        [weak](UIControl& sender) {
            auto topTabs = weak.lock();
            long index = static_cast<UISegmentedControl&>(sender).selectedSegmentIndex();
            // The index is -1 when no segment is selected, which the cast to size_t would turn
            // into a huge number.
            if (topTabs && index >= 0)
                topTabs->setSelectedViewControllerIndex(static_cast<size_t>(index));
        },
        UIControlEventValueChanged);
    segmentedControl_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    view->addSubview(segmentedControl_);
    // In a view 600 high the content starts at y 50 and is 550 high.
    contentView_ = UIView::create(CGRectMake(0, kSegmentedControlHeight, bounds.size.width,
                                             bounds.size.height - kSegmentedControlHeight));
    contentView_->setBackgroundColor(UIColor::grayColor());
    contentView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    view->addSubview(contentView_);
}

bool CVXTopTabsViewController::acceptChildViewControllers(const std::vector<UIViewControllerPtr>& children) {
    auto self = this->self<UIViewController>();
    tabs_ = children;
    for (size_t i = 0; i < tabs_.size(); ++i) {
        const auto& child = tabs_[i];
        child->view()->setFrame(contentView_->bounds());
        addChildViewController(child);
        child->didMoveToParentViewController(self);
        segmentedControl_->insertSegmentWithTitle(child->title(), i);
    }
    // With no tabs the range check makes this a no-op and current_ stays null.
    setSelectedViewControllerIndex(0);
    return true;
}

void CVXTopTabsViewController::setSelectedViewControllerIndex(size_t index) {
    if (index >= tabs_.size())
        return;
    auto next = tabs_[index];
    // Without this the code below would add the view and then remove that same view, leaving the
    // content area empty.
    if (next == current_)
        return;
    auto childView = next->view();
    // The content view may have been resized since the tab was accepted, so the frame is taken
    // again.
    childView->setFrame(contentView_->bounds());
    childView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    contentView_->addSubview(childView);
    if (current_)
        current_->view()->removeFromSuperview();
    current_ = next;
    noteDescendantsChanged();
}
