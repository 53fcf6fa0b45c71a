/*
 * Turns a tab's options into its tab bar item, badge and badge colour. Applying completes the
 * options with the defaults and writes all three; merging touches what the new options carry and
 * leaves the rest of the tab alone. Both build the item through createTabBarItem, which gives the
 * current item to the creator and carries a dot's tag over to the result.
 */
#include "navigation/tabs/BottomTabPresenter.h"

#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/screens/UIViewController+CVXOptions.h"
#include "navigation/tabs/CVXDotIndicatorPresenter.h"
#include "navigation/tabs/CVXTabBarItemCreator.h"
#include "navigation/tabs/CVXTabOptions.h"
#include "platform/uikit/UITabBarItem.h"

BottomTabPresenter::BottomTabPresenter(std::shared_ptr<CVXNavigationOptions> defaultOptions,
                                       std::shared_ptr<CVXTabBarItemCreator> tabCreator)
    : CVXBasePresenter(std::move(defaultOptions)), tabCreator_(std::move(tabCreator)) {}

void BottomTabPresenter::applyOptions(const std::shared_ptr<CVXNavigationOptions>& options,
                                      const UIViewControllerPtr& child) {
    if (!child)
        return;
    auto withDefaults = withDefault(options);
    const auto& bottomTab = withDefaults->bottomTab;
    createTabBarItem(child, *bottomTab);
    // Comes after the item is built, since createTabBarItem may give the child a different item
    // object. Options without a badge pass an empty optional, which clears an earlier one.
    UIViewControllerCVXOptions::setTabBarItemBadge(
        *child, bottomTab->badge->withDefault(std::optional<std::string>()));
    UIViewControllerCVXOptions::setTabBarItemBadgeColor(*child, bottomTab->badgeColor->withDefault(nullptr));
}

void BottomTabPresenter::mergeOptions(const std::shared_ptr<CVXNavigationOptions>& options,
                                      const std::shared_ptr<CVXNavigationOptions>& resolvedOptions,
                                      const UIViewControllerPtr& child) {
    if (!options || !child)
        return;
    const auto& given = options->bottomTab;
    // The creator needs a complete set of fields, so the item is built from the merged tree and
    // not from the new options alone: a merge that carries just a text still takes its icon from
    // the resolved options.
    if (given->hasValue())
        createTabBarItem(
            child, *CVXTabOptions::mergedOptions(options, resolvedOptions, defaultOptions())->bottomTab);
    if (given->badge->hasValue())
        UIViewControllerCVXOptions::setTabBarItemBadge(
            *child, given->badge->withDefault(std::optional<std::string>()));
    if (given->badgeColor->hasValue())
        UIViewControllerCVXOptions::setTabBarItemBadgeColor(*child, given->badgeColor->get());
}

void BottomTabPresenter::createTabBarItem(const UIViewControllerPtr& child,
                                          const CVXBottomTabOptions& options) {
    auto current = child->tabBarItem();
    // The creator writes the options' own tag into the item; a dot on the tab is found by
    // the item's tag, so without this the dot would stay behind unlinked and a second one
    // would be drawn at the next layout.
    const long dotTag = current->tag();
    // This and the tag are read before the creator runs, because it may write into the current
    // item itself and the old tag would then be lost.
    const bool keepsDot = CVXDotIndicatorPresenter::hasIndicator(child);
    auto item = tabCreator_->createTabBarItem(options, current);
    if (keepsDot)
        item->setTag(dotTag);
    // The creator may hand back the item it was given; that one is already on the child.
    if (item != current)
        child->setTabBarItem(item);
}
