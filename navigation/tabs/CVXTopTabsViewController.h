#pragma once

#include <memory>
#include <vector>

#include "navigation/core/CVXContainerController.h"
#include "platform/uikit/UIViewController.h"

class UISegmentedControl;

// The top-tabs container: a segmented control (one segment per tab, titled with the tab's
// title) over a content area that shows one tab at a time. The first tab shows at start,
// with no segment selected; choosing a segment shows its tab in place of the current one.
// It sends no events of its own, and the platform answers its status-bar, orientation and
// bottom-bar questions. Main thread only.
class CVXTopTabsViewController : public CVXContainerController<UIViewController, CVXBarAnswers::Platform> {
public:
    static constexpr CGFloat kSegmentedControlHeight = 50;

    static std::shared_ptr<CVXTopTabsViewController> create(
        CVXLayoutParts parts, const std::vector<UIViewControllerPtr>& childViewControllers);

    const std::shared_ptr<UISegmentedControl>& segmentedControl() const { return segmentedControl_; }
    const std::shared_ptr<UIView>& contentView() const { return contentView_; }

    // Shows the tab in the content area; an index without a tab changes nothing.
    void setSelectedViewControllerIndex(size_t index);
    UIViewControllerPtr getCurrentChild() override { return current_; }

protected:
    friend struct CreateAccess;
    CVXTopTabsViewController() = default;
    bool acceptChildViewControllers(const std::vector<UIViewControllerPtr>& children) override;

private:
    void setUpViews();

    std::vector<UIViewControllerPtr> tabs_;
    UIViewControllerPtr current_;
    std::shared_ptr<UISegmentedControl> segmentedControl_;
    std::shared_ptr<UIView> contentView_;
};
