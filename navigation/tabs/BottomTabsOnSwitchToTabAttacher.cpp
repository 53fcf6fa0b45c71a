/*
 * Renders the selected tab; the empty continuation starts no other.
 */
#include "navigation/tabs/BottomTabsOnSwitchToTabAttacher.h"

void BottomTabsOnSwitchToTabAttacher::attach(const std::shared_ptr<CVXBottomTabsController>& tabs) {
    renderSelected(tabs, {});
}
