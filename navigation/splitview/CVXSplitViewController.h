#pragma once

#include <memory>
#include <vector>

#include "navigation/core/CVXLayoutProtocol.h"
#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UISplitViewController.h"

// The container of a split-view layout: the platform's split view with the layout
// protocol; options resolve through its first child. Main thread only.
class CVXSplitViewController : public UISplitViewController, public CVXLayoutProtocol {
public:
    static std::shared_ptr<CVXSplitViewController> create(
        std::shared_ptr<CVXLayoutInfo> layoutInfo, std::shared_ptr<CVXComponentViewCreator> creator,
        CVXNavigationOptionsPtr options, CVXNavigationOptionsPtr defaultOptions,
        std::shared_ptr<CVXBasePresenter> presenter, std::shared_ptr<CVXEventEmitter> eventEmitter,
        const std::vector<UIViewControllerPtr>& childViewControllers);

    // The first child becomes the delegate too (when it is one).
    void setViewControllers(const std::vector<UIViewControllerPtr>& viewControllers) override;
    UIViewControllerPtr getCurrentChild() override;

    UIStatusBarStyle preferredStatusBarStyle() const override;
    bool prefersStatusBarHidden() const override;
    UIInterfaceOrientationMask supportedInterfaceOrientations() const override;
    bool hidesBottomBarWhenPushed() const override;
    std::string dumpIdentifier() const override;

protected:
    friend struct CreateAccess;
    CVXSplitViewController() = default;
};
