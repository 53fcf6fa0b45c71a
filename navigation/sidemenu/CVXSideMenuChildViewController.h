#pragma once

#include <memory>

#include "navigation/core/CVXLayoutProtocol.h"
#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UIViewController.h"

enum CVXSideMenuChildType : long {
    CVXSideMenuChildTypeCenter = 0,
    CVXSideMenuChildTypeLeft = 1,
    CVXSideMenuChildTypeRight = 2,
};

// The centre or one drawer of a side menu: a wrapper around the node's single child, which
// it takes in as a child controller when it renders. Main thread only.
class CVXSideMenuChildViewController : public UIViewController, public CVXLayoutProtocol {
public:
    static std::shared_ptr<CVXSideMenuChildViewController> create(
        std::shared_ptr<CVXLayoutInfo> layoutInfo, std::shared_ptr<CVXComponentViewCreator> creator,
        CVXNavigationOptionsPtr options, CVXNavigationOptionsPtr defaultOptions,
        std::shared_ptr<CVXBasePresenter> presenter, std::shared_ptr<CVXEventEmitter> eventEmitter,
        UIViewControllerPtr child, CVXSideMenuChildType type);

    CVXSideMenuChildType type() const { return type_; }
    const UIViewControllerPtr& child() const { return child_; }
    // Changes only the width of the child's view.
    void setWidth(double width);

    void render() override;
    UIViewControllerPtr getCurrentChild() override { return child_; }

    UIStatusBarStyle preferredStatusBarStyle() const override;
    bool prefersStatusBarHidden() const override;
    UIInterfaceOrientationMask supportedInterfaceOrientations() const override;
    bool hidesBottomBarWhenPushed() const override;
    std::string dumpIdentifier() const override;

protected:
    friend struct CreateAccess;
    CVXSideMenuChildViewController() = default;

private:
    CVXSideMenuChildType type_ = CVXSideMenuChildTypeCenter;
    UIViewControllerPtr child_;
};
