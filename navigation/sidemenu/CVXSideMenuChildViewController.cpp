/*
 * Holds one screen of a side menu and delays its containment: creation only stores the screen, and
 * the first render makes it a child that fills the wrapper.
 */
#include "navigation/sidemenu/CVXSideMenuChildViewController.h"

#include "platform/uikit/UIView.h"

std::shared_ptr<CVXSideMenuChildViewController> CVXSideMenuChildViewController::create(
    CVXLayoutParts parts, UIViewControllerPtr child, CVXSideMenuChildType type) {
    // No children yet: the presenter's first pass must not see the wrapped screen.
    auto wrapper = make<CVXSideMenuChildViewController>(std::move(parts), {});
    wrapper->type_ = type;
    wrapper->child_ = std::move(child);
    return wrapper;
}

void CVXSideMenuChildViewController::render() {
    CVXLayoutProtocol::render();
    // Rendering again is harmless: once the child's parent is this wrapper, it is not added a
    // second time.
    if (!child_ || child_->parentViewController().get() == this)
        return;
    addChildViewController(child_);
    auto view = this->view();
    auto childView = child_->view();
    childView->setFrame(view->bounds());
    childView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    view->addSubview(childView);
    view->bringSubviewToFront(childView);
    // Closes the containment begun by addChildViewController, once the child's view is in place.
    child_->didMoveToParentViewController(self<UIViewController>());
}

void CVXSideMenuChildViewController::setWidth(double width) {
    if (!child_)
        return;
    auto childView = child_->view();
    // Origin and height are kept, so a drawer's view changes size without moving.
    CGRect frame = childView->frame();
    frame.size.width = width;
    childView->setFrame(frame);
}
