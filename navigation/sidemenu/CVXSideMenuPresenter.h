#pragma once

#include <memory>

#include "navigation/core/CVXBasePresenter.h"

class CVXSideMenuViewController;

// Carries the side-menu options onto the drawer: widths and the open gestures once, the
// rest at every appearance of a screen inside, and what a merge names at once. A
// "visible" value opens or closes its side once and is then consumed.
class CVXSideMenuPresenter : public CVXBasePresenter {
public:
    static constexpr double kDefaultOpenGestureMode = 8;

    using CVXBasePresenter::CVXBasePresenter;

    std::shared_ptr<CVXSideMenuViewController> sideMenuController() const;

    void applyOptionsOnInit(const std::shared_ptr<CVXNavigationOptions>& options) override;
    void applyOptions(const std::shared_ptr<CVXNavigationOptions>& options) override;
    void mergeOptions(const std::shared_ptr<CVXNavigationOptions>& options,
                      const std::shared_ptr<CVXNavigationOptions>& resolvedOptions) override;
};
