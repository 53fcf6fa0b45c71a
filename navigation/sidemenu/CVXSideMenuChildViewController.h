#pragma once

#include <memory>

#include "navigation/core/CVXContainerController.h"
#include "platform/uikit/UIViewController.h"

enum CVXSideMenuChildType : long {
    CVXSideMenuChildTypeCenter = 0,
    CVXSideMenuChildTypeLeft = 1,
    CVXSideMenuChildTypeRight = 2,
};

// The centre or one drawer of a side menu: a wrapper around the node's single child, which
// it takes in as a child controller when it renders. Main thread only.
class CVXSideMenuChildViewController : public CVXContainerController<UIViewController> {
public:
    static std::shared_ptr<CVXSideMenuChildViewController> create(CVXLayoutParts parts,
                                                                  UIViewControllerPtr child,
                                                                  CVXSideMenuChildType type);

    CVXSideMenuChildType type() const { return type_; }
    const UIViewControllerPtr& child() const { return child_; }
    // Changes only the width of the child's view.
    void setWidth(double width);

    void render() override;
    UIViewControllerPtr getCurrentChild() override { return child_; }

protected:
    friend struct CreateAccess;
    CVXSideMenuChildViewController() = default;

private:
    CVXSideMenuChildType type_ = CVXSideMenuChildTypeCenter;
    UIViewControllerPtr child_;
};
