/*
 * Extends each step of the parent to a second appearance, the one the bar uses while content is
 * scrolled to its edge. The parent runs first each time and handles the standard one.
 */
#include "navigation/tabs/TabBarItemIOS15Creator.h"

#include "platform/uikit/UIBarAppearance.h"

std::shared_ptr<UITabBarItem> TabBarItemIOS15Creator::createTabBarItem(
    const std::shared_ptr<UITabBarItem>& mergeItem) {
    auto item = TabBarItemAppearanceCreator::createTabBarItem(mergeItem);
    // Needed before the title setters run, since the shared helper skips a null appearance.
    if (!item->scrollEdgeAppearance())
        item->setScrollEdgeAppearance(std::make_shared<UITabBarAppearance>());
    return item;
}

void TabBarItemIOS15Creator::setTitleAttributes(UITabBarItem& item, const NSStringAttributes& attributes) {
    TabBarItemAppearanceCreator::setTitleAttributes(item, attributes);
    setTitleAttributesInLayouts(item.scrollEdgeAppearance().get(), attributes, false);
}

void TabBarItemIOS15Creator::setSelectedTitleAttributes(UITabBarItem& item,
                                                        const NSStringAttributes& attributes) {
    TabBarItemAppearanceCreator::setSelectedTitleAttributes(item, attributes);
    setTitleAttributesInLayouts(item.scrollEdgeAppearance().get(), attributes, true);
}
