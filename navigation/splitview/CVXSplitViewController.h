#pragma once

#include <memory>
#include <vector>

#include "navigation/core/CVXContainerController.h"
#include "platform/uikit/UISplitViewController.h"

// The container of a split-view layout: the platform's split view with the layout
// protocol; options resolve through its first child. Main thread only.
class CVXSplitViewController : public CVXContainerController<UISplitViewController> {
public:
    static std::shared_ptr<CVXSplitViewController> create(
        CVXLayoutParts parts, const std::vector<UIViewControllerPtr>& childViewControllers);

    // The first child becomes the delegate too (when it is one).
    void setViewControllers(const std::vector<UIViewControllerPtr>& viewControllers) override;
    UIViewControllerPtr getCurrentChild() override;

protected:
    friend struct CreateAccess;
    CVXSplitViewController() = default;
};
