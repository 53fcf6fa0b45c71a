#pragma once

#include <memory>

#include "navigation/core/CVXBasePresenter.h"

class CVXBottomTabOptions;
class CVXTabBarItemCreator;

// Builds the tab bar item of each tab of a bottom-tabs container and sets its badge. It
// is bound to no controller: every call names the tab. Main thread only.
class BottomTabPresenter : public CVXBasePresenter {
public:
    BottomTabPresenter(std::shared_ptr<CVXNavigationOptions> defaultOptions,
                       std::shared_ptr<CVXTabBarItemCreator> tabCreator);

    const std::shared_ptr<CVXTabBarItemCreator>& tabCreator() const { return tabCreator_; }

    using CVXBasePresenter::applyOptions;
    using CVXBasePresenter::mergeOptions;
    // The tab's item from its resolved options, its badge (cleared when it has none) and
    // its badge colour.
    void applyOptions(const std::shared_ptr<CVXNavigationOptions>& options, const UIViewControllerPtr& child);
    // Rebuilds the item only when the new options change one of its fields (the dot and
    // the accessibility label do not count); badge and badge colour when given.
    void mergeOptions(const std::shared_ptr<CVXNavigationOptions>& options,
                      const std::shared_ptr<CVXNavigationOptions>& resolvedOptions,
                      const UIViewControllerPtr& child);
    // The item keeps the tag of a dot the tab shows, so that the dot stays linked to it.
    void createTabBarItem(const UIViewControllerPtr& child, const CVXBottomTabOptions& options);

private:
    std::shared_ptr<CVXTabBarItemCreator> tabCreator_;
};
