/*
 * Redirects title attributes from the item to its standard appearance. createTabBarItem makes sure
 * that object exists, and the two setters, called later by the base class, pass it to one shared
 * helper.
 */
#include "navigation/tabs/TabBarItemAppearanceCreator.h"

#include "platform/uikit/UIBarAppearance.h"

std::shared_ptr<UITabBarItem> TabBarItemAppearanceCreator::createTabBarItem(
    const std::shared_ptr<UITabBarItem>& mergeItem) {
    auto item = CVXTabBarItemCreator::createTabBarItem(mergeItem);
    if (!item->standardAppearance())
        item->setStandardAppearance(std::make_shared<UITabBarAppearance>());
    return item;
}

void TabBarItemAppearanceCreator::setTitleAttributesInLayouts(UITabBarAppearance* appearance,
                                                              const NSStringAttributes& attributes,
                                                              bool selected) {
    // An item that did not come through createTabBarItem may have no appearance; its attributes
    // are then dropped.
    if (!appearance)
        return;
    // The bar chooses one of these layouts by the space it has, so writing only one would lose the
    // title style in the others.
    for (const auto& layout :
         {appearance->stackedLayoutAppearance(), appearance->compactInlineLayoutAppearance(),
          appearance->inlineLayoutAppearance()}) {
        (selected ? layout->selected() : layout->normal())->setTitleTextAttributes(attributes);
    }
}

void TabBarItemAppearanceCreator::setTitleAttributes(UITabBarItem& item,
                                                     const NSStringAttributes& attributes) {
    setTitleAttributesInLayouts(item.standardAppearance().get(), attributes, false);
}

void TabBarItemAppearanceCreator::setSelectedTitleAttributes(UITabBarItem& item,
                                                             const NSStringAttributes& attributes) {
    setTitleAttributesInLayouts(item.standardAppearance().get(), attributes, true);
}
