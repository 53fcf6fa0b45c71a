/*
 * Decides from three settings and the system version whether screens extend under the tab bar.
 */
#include "navigation/options/CVXBottomTabsOptions.h"

#include "platform/foundation/PlatformSettings.h"

bool CVXBottomTabsOptions::shouldDrawBehind() const {
    const bool floatingTabBar = PlatformSettings::current().isVersionAtLeast(26);
    // An explicit false only skips this rule: a translucent or hidden bar still answers true.
    if (drawBehind->withDefault(floatingTabBar))
        return true;
    if (translucent->withDefault(false))
        return true;
    return !visible->withDefault(true);
}
