#include "navigation/sidemenu/CVXSideMenuChildViewController.h"

#include "navigation/core/CVXBasePresenter.h"
#include "navigation/core/CVXLayoutInfo.h"
#include "platform/uikit/UIView.h"

std::shared_ptr<CVXSideMenuChildViewController> CVXSideMenuChildViewController::create(
    std::shared_ptr<CVXLayoutInfo> layoutInfo, std::shared_ptr<CVXComponentViewCreator> creator,
    CVXNavigationOptionsPtr options, CVXNavigationOptionsPtr defaultOptions,
    std::shared_ptr<CVXBasePresenter> presenter, std::shared_ptr<CVXEventEmitter> eventEmitter,
    UIViewControllerPtr child, CVXSideMenuChildType type) {
    auto wrapper = createShared<CVXSideMenuChildViewController>();
    // No children yet: the presenter's first pass must not see the wrapped screen.
    wrapper->initWithLayoutInfo(std::move(layoutInfo), std::move(creator), std::move(options),
                                std::move(defaultOptions), std::move(presenter), std::move(eventEmitter), {});
    wrapper->type_ = type;
    wrapper->child_ = std::move(child);
    return wrapper;
}

void CVXSideMenuChildViewController::render() {
    CVXLayoutProtocol::render();
    if (!child_ || child_->parentViewController().get() == this)
        return;
    addChildViewController(child_);
    auto view = this->view();
    auto childView = child_->view();
    childView->setFrame(view->bounds());
    childView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    view->addSubview(childView);
    view->bringSubviewToFront(childView);
    child_->didMoveToParentViewController(self<UIViewController>());
}

void CVXSideMenuChildViewController::setWidth(double width) {
    if (!child_)
        return;
    auto childView = child_->view();
    CGRect frame = childView->frame();
    frame.size.width = width;
    childView->setFrame(frame);
}

UIStatusBarStyle CVXSideMenuChildViewController::preferredStatusBarStyle() const {
    return presenter() ? presenter()->getStatusBarStyle() : UIViewController::preferredStatusBarStyle();
}

bool CVXSideMenuChildViewController::prefersStatusBarHidden() const {
    return presenter() ? presenter()->getStatusBarVisibility() : UIViewController::prefersStatusBarHidden();
}

UIInterfaceOrientationMask CVXSideMenuChildViewController::supportedInterfaceOrientations() const {
    return presenter() ? presenter()->getOrientation() : UIViewController::supportedInterfaceOrientations();
}

bool CVXSideMenuChildViewController::hidesBottomBarWhenPushed() const {
    return presenter() ? presenter()->hidesBottomBarWhenPushed()
                       : UIViewController::hidesBottomBarWhenPushed();
}

std::string CVXSideMenuChildViewController::dumpIdentifier() const {
    auto info = layoutInfo();
    return info ? info->componentId : std::string();
}
