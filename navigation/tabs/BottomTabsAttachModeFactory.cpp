/*
 * Maps the attach mode number to a new attacher, with the default options filling in when the node
 * gives no mode.
 */
#include "navigation/tabs/BottomTabsAttachModeFactory.h"

#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/tabs/BottomTabsAfterInitialTabAttacher.h"
#include "navigation/tabs/BottomTabsOnSwitchToTabAttacher.h"
#include "navigation/tabs/BottomTabsTogetherAttacher.h"

std::shared_ptr<BottomTabsBaseAttacher> BottomTabsAttachModeFactory::fromOptions(
    const std::shared_ptr<CVXNavigationOptions>& options) const {
    // Completed on a copy, so the caller's options stay as they were. Null options start from a
    // fresh tree, which leaves the choice to the defaults.
    auto tree = options ? options->copy() : CVXNavigationOptions::create();
    // A mode given nowhere reads as 0 and, like a number other than 1 or 2, lands in the default
    // case.
    switch (tree->withDefault(defaultOptions_)->bottomTabs->tabsAttachMode->withDefault(0l)) {
        case 1:
            return std::make_shared<BottomTabsAfterInitialTabAttacher>();
        case 2:
            return std::make_shared<BottomTabsOnSwitchToTabAttacher>();
        default:
            return std::make_shared<BottomTabsTogetherAttacher>();
    }
}
