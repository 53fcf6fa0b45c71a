#pragma once

#include "navigation/tabs/TabBarItemAppearanceCreator.h"

// Like its parent, and does the same for a scroll-edge appearance of the item's own: the
// creator every bottom-tabs container uses.
class TabBarItemIOS15Creator : public TabBarItemAppearanceCreator {
public:
    using CVXTabBarItemCreator::createTabBarItem;
    std::shared_ptr<UITabBarItem> createTabBarItem(const std::shared_ptr<UITabBarItem>& mergeItem) override;
    void setTitleAttributes(UITabBarItem& item, const NSStringAttributes& attributes) override;
    void setSelectedTitleAttributes(UITabBarItem& item, const NSStringAttributes& attributes) override;
};
