#include "navigation/splitview/CVXSplitViewController.h"

#include "navigation/core/CVXBasePresenter.h"
#include "navigation/core/CVXLayoutInfo.h"

std::shared_ptr<CVXSplitViewController> CVXSplitViewController::create(
    std::shared_ptr<CVXLayoutInfo> layoutInfo, std::shared_ptr<CVXComponentViewCreator> creator,
    CVXNavigationOptionsPtr options, CVXNavigationOptionsPtr defaultOptions,
    std::shared_ptr<CVXBasePresenter> presenter, std::shared_ptr<CVXEventEmitter> eventEmitter,
    const std::vector<UIViewControllerPtr>& childViewControllers) {
    auto split = createShared<CVXSplitViewController>();
    split->initWithLayoutInfo(std::move(layoutInfo), std::move(creator), std::move(options),
                              std::move(defaultOptions), std::move(presenter), std::move(eventEmitter),
                              childViewControllers);
    return split;
}

void CVXSplitViewController::setViewControllers(const std::vector<UIViewControllerPtr>& viewControllers) {
    UISplitViewController::setViewControllers(viewControllers);
    setDelegate(viewControllers.empty()
                    ? nullptr
                    : std::dynamic_pointer_cast<UISplitViewControllerDelegate>(viewControllers.front()));
}

UIViewControllerPtr CVXSplitViewController::getCurrentChild() {
    const auto& columns = childViewControllers();
    return columns.empty() ? nullptr : columns.front();
}

UIStatusBarStyle CVXSplitViewController::preferredStatusBarStyle() const {
    return presenter() ? presenter()->getStatusBarStyle() : UISplitViewController::preferredStatusBarStyle();
}

bool CVXSplitViewController::prefersStatusBarHidden() const {
    return presenter() ? presenter()->getStatusBarVisibility()
                       : UISplitViewController::prefersStatusBarHidden();
}

UIInterfaceOrientationMask CVXSplitViewController::supportedInterfaceOrientations() const {
    return presenter() ? presenter()->getOrientation()
                       : UISplitViewController::supportedInterfaceOrientations();
}

bool CVXSplitViewController::hidesBottomBarWhenPushed() const {
    return presenter() ? presenter()->hidesBottomBarWhenPushed()
                       : UISplitViewController::hidesBottomBarWhenPushed();
}

std::string CVXSplitViewController::dumpIdentifier() const {
    auto info = layoutInfo();
    return info ? info->componentId : std::string();
}
