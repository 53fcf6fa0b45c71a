/*
 * Builds tab bar items from a title and images or from a system item, and describes them as text.
 * System items take their name and title from two parallel tables indexed by the enum value.
 */
#include "platform/uikit/UITabBarItem.h"

#include "platform/uikit/UIImage.h"

namespace {

// The order must follow the UITabBarSystemItem values, here and in the titles below: TopRated is 3
// and finds "topRated" and "Top Rated".
const char* const kSystemItemNames[] = {"more",    "favorites", "featured",   "topRated",
                                        "recents", "contacts",  "history",    "bookmarks",
                                        "search",  "downloads", "mostRecent", "mostViewed"};
const char* const kSystemItemTitles[] = {"More",    "Favorites", "Featured",    "Top Rated",
                                         "Recents", "Contacts",  "History",     "Bookmarks",
                                         "Search",  "Downloads", "Most Recent", "Most Viewed"};

}  // namespace

std::string NSStringFromUITabBarSystemItem(UITabBarSystemItem item) {
    auto index = static_cast<size_t>(item);
    // A negative value becomes a huge index in the cast, so this one comparison rejects both ends.
    return index < std::size(kSystemItemNames) ? kSystemItemNames[index] : "unknown";
}

std::shared_ptr<UITabBarItem> UITabBarItem::itemWithTitle(const std::string& title,
                                                          std::shared_ptr<UIImage> image, long tag) {
    auto item = create();
    item->setTitle(title);
    item->setImage(std::move(image));
    item->setTag(tag);
    return item;
}

std::shared_ptr<UITabBarItem> UITabBarItem::itemWithTitle(const std::string& title,
                                                          std::shared_ptr<UIImage> image,
                                                          std::shared_ptr<UIImage> selectedImage) {
    auto item = create();
    item->setTitle(title);
    item->setImage(std::move(image));
    item->setSelectedImage(std::move(selectedImage));
    return item;
}

std::shared_ptr<UITabBarItem> UITabBarItem::itemWithTabBarSystemItem(UITabBarSystemItem systemItem,
                                                                     long tag) {
    auto item = create();
    auto index = static_cast<size_t>(systemItem);
    // A value outside the table leaves the title untouched, yet systemItem_ and the tag are still
    // set.
    if (index < std::size(kSystemItemTitles))
        item->setTitle(kSystemItemTitles[index]);
    item->systemItem_ = systemItem;
    item->setTag(tag);
    return item;
}

// Falls back to the normal image, so items made with only one image show it in both states.
std::shared_ptr<UIImage> UITabBarItem::selectedImage() const {
    return selectedImage_ ? selectedImage_ : image();
}

// A system item is described by its name, not its title: Favorites with badge 3 gives
// system(favorites) badge="3". A badge holding an empty string is still printed, as only its
// presence is tested.
std::string UITabBarItem::description() const {
    std::string text =
        systemItem_ ? "system(" + NSStringFromUITabBarSystemItem(*systemItem_) + ")" : "\"" + title() + "\"";
    if (badgeValue_)
        text += " badge=\"" + *badgeValue_ + "\"";
    return text;
}
