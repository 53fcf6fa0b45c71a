#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/uikit/NSStringAttributes.h"
#include "platform/uikit/UITabBarItem.h"

class CVXBottomTabOptions;
class UIColor;
class UIImage;

// Turns a tab's bottomTab options into its tab bar item: a system item when the options
// name a role, else an item with title, icons (or system symbols), tag, test id,
// accessibility label, icon insets and title attributes for the normal and the selected
// state. Subclasses choose where the item keeps its looks and where the title attributes
// go. Main thread only.
class CVXTabBarItemCreator : public NSObject {
public:
    // The system item of a role ("favorites", "search", ...); none for any other text.
    static std::optional<UITabBarSystemItem> systemItemForRole(const std::string& role);

    // The item to use: `mergeItem` changed in place, or a new item (a system item for a
    // role, whose looks come from the merge item).
    std::shared_ptr<UITabBarItem> createTabBarItem(const CVXBottomTabOptions& options,
                                                   const std::shared_ptr<UITabBarItem>& mergeItem);
    // A new system item; nil (with a warning) for a role that has none, and for a second
    // "search" tab while searchRoleUsed.
    std::shared_ptr<UITabBarItem> createSystemItemForRole(const CVXBottomTabOptions& options,
                                                          const std::shared_ptr<UITabBarItem>& mergeItem);
    // The merge item, or a new empty one.
    virtual std::shared_ptr<UITabBarItem> createTabBarItem(const std::shared_ptr<UITabBarItem>& mergeItem);

    // Nil without an image; else the image drawn as it is, in the colour when one is given.
    static std::shared_ptr<UIImage> getIconImage(const std::shared_ptr<UIImage>& image,
                                                 const std::shared_ptr<UIColor>& tint);
    void appendTitleAttributes(UITabBarItem& item, const CVXBottomTabOptions& options);
    virtual void setTitleAttributes(UITabBarItem& item, const NSStringAttributes& attributes);
    virtual void setSelectedTitleAttributes(UITabBarItem& item, const NSStringAttributes& attributes);

    // YES once a "search" item was made; the container clears it before it builds all
    // its items.
    bool searchRoleUsed() const { return searchRoleUsed_; }
    void setSearchRoleUsed(bool used) { searchRoleUsed_ = used; }

private:
    bool searchRoleUsed_ = false;
};
