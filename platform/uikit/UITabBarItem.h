#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UIBarAppearance.h"
#include "platform/uikit/UIBarItem.h"

class UIColor;
class UIView;

// The phone's tab bar system items, with their values.
enum class UITabBarSystemItem : int {
    More = 0,
    Favorites = 1,
    Featured = 2,
    TopRated = 3,
    Recents = 4,
    Contacts = 5,
    History = 6,
    Bookmarks = 7,
    Search = 8,
    Downloads = 9,
    MostRecent = 10,
    MostViewed = 11,
};

// The item a tab shows in the tab bar: title, images, badge and its own appearances.
class UITabBarItem : public UIBarItem {
public:
    static std::shared_ptr<UITabBarItem> create() { return createShared<UITabBarItem>(); }
    static std::shared_ptr<UITabBarItem> itemWithTitle(const std::string& title,
                                                       std::shared_ptr<UIImage> image, long tag);
    static std::shared_ptr<UITabBarItem> itemWithTitle(const std::string& title,
                                                       std::shared_ptr<UIImage> image,
                                                       std::shared_ptr<UIImage> selectedImage);
    // A system item starts with the system's title.
    static std::shared_ptr<UITabBarItem> itemWithTabBarSystemItem(UITabBarSystemItem systemItem, long tag);

    std::optional<UITabBarSystemItem> systemItem() const { return systemItem_; }

    std::shared_ptr<UIImage> selectedImage() const;
    void setSelectedImage(std::shared_ptr<UIImage> image) {
        selectedImage_ = std::move(image);
        itemDidChange();
    }
    // Empty is no badge.
    const std::optional<std::string>& badgeValue() const { return badgeValue_; }
    void setBadgeValue(std::optional<std::string> value) {
        badgeValue_ = std::move(value);
        itemDidChange();
    }
    std::shared_ptr<UIColor> badgeColor() const { return badgeColor_; }
    void setBadgeColor(std::shared_ptr<UIColor> color) {
        badgeColor_ = std::move(color);
        itemDidChange();
    }
    UIOffset titlePositionAdjustment() const { return titlePositionAdjustment_; }
    void setTitlePositionAdjustment(UIOffset offset) { titlePositionAdjustment_ = offset; }

    std::shared_ptr<UITabBarAppearance> standardAppearance() const { return standardAppearance_; }
    void setStandardAppearance(std::shared_ptr<UITabBarAppearance> a) { standardAppearance_ = std::move(a); }
    std::shared_ptr<UITabBarAppearance> scrollEdgeAppearance() const { return scrollEdgeAppearance_; }
    void setScrollEdgeAppearance(std::shared_ptr<UITabBarAppearance> a) {
        scrollEdgeAppearance_ = std::move(a);
    }

    // The button view the tab bar made for the item at its last layout (the item's "view"
    // value); nil before the bar has laid it out.
    std::shared_ptr<UIView> view() const { return view_.lock(); }
    void setView(const std::shared_ptr<UIView>& view) { view_ = view; }

    std::string description() const override;

protected:
    friend struct CreateAccess;
    UITabBarItem() = default;

private:
    std::optional<UITabBarSystemItem> systemItem_;
    std::shared_ptr<UIImage> selectedImage_;
    std::optional<std::string> badgeValue_;
    std::shared_ptr<UIColor> badgeColor_;
    UIOffset titlePositionAdjustment_;
    std::shared_ptr<UITabBarAppearance> standardAppearance_;
    std::shared_ptr<UITabBarAppearance> scrollEdgeAppearance_;
    std::weak_ptr<UIView> view_;
};

// The name of a system item ("favorites", "mostViewed").
std::string NSStringFromUITabBarSystemItem(UITabBarSystemItem item);
