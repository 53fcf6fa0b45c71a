#pragma once

#include "navigation/tabs/CVXTabBarItemCreator.h"

class UITabBarAppearance;

// Gives each tab item a standard appearance of its own and writes the title attributes
// into the stacked, inline and compact-inline layouts of it instead of the item.
class TabBarItemAppearanceCreator : public CVXTabBarItemCreator {
public:
    using CVXTabBarItemCreator::createTabBarItem;
    // The merge item keeps its standard appearance; an item without one gets a new one.
    std::shared_ptr<UITabBarItem> createTabBarItem(const std::shared_ptr<UITabBarItem>& mergeItem) override;
    void setTitleAttributes(UITabBarItem& item, const NSStringAttributes& attributes) override;
    void setSelectedTitleAttributes(UITabBarItem& item, const NSStringAttributes& attributes) override;

protected:
    // The attributes into one state (normal or selected) of the appearance's three layouts.
    static void setTitleAttributesInLayouts(UITabBarAppearance* appearance,
                                            const NSStringAttributes& attributes, bool selected);
};
