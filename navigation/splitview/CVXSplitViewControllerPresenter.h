#pragma once

#include <memory>

#include "navigation/core/CVXBasePresenter.h"

class UISplitViewController;

// Applies the splitView options: every pass sets all five (an absent display mode goes
// back to automatic), a merge only those it names.
class CVXSplitViewControllerPresenter : public CVXBasePresenter {
public:
    using CVXBasePresenter::CVXBasePresenter;

    std::shared_ptr<UISplitViewController> splitViewController() const;

    void applyOptionsOnInit(const std::shared_ptr<CVXNavigationOptions>& options) override;
    void applyOptions(const std::shared_ptr<CVXNavigationOptions>& options) override;
    void mergeOptions(const std::shared_ptr<CVXNavigationOptions>& options,
                      const std::shared_ptr<CVXNavigationOptions>& resolvedOptions) override;

private:
    void applySplitViewOptions(const std::shared_ptr<CVXNavigationOptions>& options);
};
