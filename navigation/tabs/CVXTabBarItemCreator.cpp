/*
 * Builds one tab bar item from a tab's options along one of two paths. The two-argument
 * createTabBarItem tries the role path first and, when that yields nothing, fills a normal item.
 * Both paths get their looks from the virtual one-argument createTabBarItem and end in the same
 * title step, which hands the attributes for each state to virtual setters that subclasses can
 * redirect. The only state kept between calls is searchRoleUsed_, which turns a second search role
 * into a normal tab.
 */
#include "navigation/tabs/CVXTabBarItemCreator.h"

#include <map>

#include "navigation/options/CVXBottomTabOptions.h"
#include "navigation/options/OptionsPlatform.h"
#include "navigation/topbar/CVXFontAttributesCreator.h"
#include "platform/runtime/RCTConvert.h"
#include "platform/runtime/RCTLog.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIImage.h"

namespace {

// Built once on the first call and returned by reference, so iterators from separate calls belong
// to the same map. The keys are case-sensitive: "search" matches, "Search" does not.
const std::map<std::string, UITabBarSystemItem>& roleTable() {
    static const std::map<std::string, UITabBarSystemItem> table{
        {"more", UITabBarSystemItem::More},
        {"favorites", UITabBarSystemItem::Favorites},
        {"featured", UITabBarSystemItem::Featured},
        {"topRated", UITabBarSystemItem::TopRated},
        {"recents", UITabBarSystemItem::Recents},
        {"contacts", UITabBarSystemItem::Contacts},
        {"history", UITabBarSystemItem::History},
        {"bookmarks", UITabBarSystemItem::Bookmarks},
        {"search", UITabBarSystemItem::Search},
        {"downloads", UITabBarSystemItem::Downloads},
        {"mostRecent", UITabBarSystemItem::MostRecent},
        {"mostViewed", UITabBarSystemItem::MostViewed},
    };
    return table;
}

// An inset entry: 0 for the null marker or a missing entry, else the runtime's number.
CGFloat insetEntry(const ScriptValue& insets, const char* key) {
    // The lookup needs an object, which createTabBarItem checks before it asks for an entry.
    auto it = insets.find(key);
    if (it == insets.end() || it->is_null())
        return 0;
    return RCTConvert::CGFloatValue(*it);
}

struct TabIcons {
    std::shared_ptr<UIImage> icon;
    std::shared_ptr<UIImage> selectedIcon;
    std::shared_ptr<UIColor> color;
    std::shared_ptr<UIColor> selectedColor;
};

// The icons and their colours; a system symbol replaces the icon it names. The selected
// icon falls back to the plain icon only when asked to, and before a symbol replaced it.
TabIcons iconsOf(const CVXBottomTabOptions& options, bool selectedFallsBackToIcon) {
    TabIcons icons;
    icons.icon = options.icon->withDefault(nullptr);
    // Reads icons.icon before the symbol step below overwrites it. With icon A, sfSymbol S and no
    // selected options, the fallback gives S as the normal icon and A as the selected one.
    icons.selectedIcon = options.selectedIcon->withDefault(selectedFallsBackToIcon ? icons.icon : nullptr);
    icons.color = options.iconColor->withDefault(nullptr);
    // Without a colour of its own the selected icon takes the normal tint, which can itself be
    // null.
    icons.selectedColor = options.selectedIconColor->withDefault(icons.color);
    if (options.sfSymbol->hasValue())
        icons.icon = options_platform::systemImageNamed(options.sfSymbol->get());
    if (options.sfSelectedSymbol->hasValue())
        icons.selectedIcon = options_platform::systemImageNamed(options.sfSelectedSymbol->get());
    return icons;
}

void applyAccessibility(UITabBarItem& item, const CVXBottomTabOptions& options) {
    // Absent options write empty strings, so a reused item drops an earlier id;
    // CVXTabBarTestIDSync reads an empty identifier as no test id.
    item.setAccessibilityIdentifier(options.testID->withDefault(std::string()));
    item.setAccessibilityLabel(options.accessibilityLabel->withDefault(std::string()));
}

}  // namespace

std::optional<UITabBarSystemItem> CVXTabBarItemCreator::systemItemForRole(const std::string& role) {
    auto it = roleTable().find(role);
    return it == roleTable().end() ? std::nullopt : std::optional(it->second);
}

std::shared_ptr<UITabBarItem> CVXTabBarItemCreator::createTabBarItem(
    const CVXBottomTabOptions& options, const std::shared_ptr<UITabBarItem>& mergeItem) {
    if (options.role->hasValue()) {
        if (auto systemItem = createSystemItemForRole(options, mergeItem))
            return systemItem;
    }
    auto item = createTabBarItem(mergeItem);
    auto icons = iconsOf(options, true);
    // A missing icon is passed on as null, unlike on the role path, where the image is then not
    // set at all.
    item->setImage(getIconImage(icons.icon, icons.color));
    item->setSelectedImage(getIconImage(icons.selectedIcon, icons.selectedColor));
    item->setTitle(options.text->withDefault(std::string()));
    item->setTag(static_cast<long>(options.tag));
    applyAccessibility(*item, options);
    ScriptValue insets = options.iconInsets->withDefault(ScriptValue());
    // Insets that are not an object leave the item's current ones alone, which matters for a
    // reused merge item. For {top: 6, bottom: -6} the result is {6, 0, -6, 0}.
    if (insets.is_object()) {
        item->setImageInsets({insetEntry(insets, "top"), insetEntry(insets, "left"),
                              insetEntry(insets, "bottom"), insetEntry(insets, "right")});
    }
    appendTitleAttributes(*item, options);
    return item;
}

std::shared_ptr<UITabBarItem> CVXTabBarItemCreator::createSystemItemForRole(
    const CVXBottomTabOptions& options, const std::shared_ptr<UITabBarItem>& mergeItem) {
    const std::string role = options.role->withDefault(std::string());
    auto systemItem = systemItemForRole(role);
    if (!systemItem) {
        RCTLogWarn("[CVX] Unknown bottomTab role '%s' — falling back to normal tab.", role.c_str());
        return nullptr;
    }
    if (*systemItem == UITabBarSystemItem::Search && searchRoleUsed_) {
        RCTLogWarn(
            "[CVX] Only one tab per bottomTabs layout may use role:'search'. Subsequent 'search' roles are "
            "ignored — creating a normal tab instead.");
        return nullptr;
    }
    // Set only once the role is accepted, so an unknown role never uses up the one search slot.
    if (*systemItem == UITabBarSystemItem::Search)
        searchRoleUsed_ = true;
    // The tag goes in here because this path never calls setTag; the options' title text is not
    // applied either.
    auto item = UITabBarItem::itemWithTabBarSystemItem(*systemItem, static_cast<long>(options.tag));
    // Made only for its appearances: the subclasses fill these in, and their title setters do
    // nothing on an item without them. Handing them over must therefore come before
    // appendTitleAttributes.
    auto looks = createTabBarItem(mergeItem);
    item->setStandardAppearance(looks->standardAppearance());
    item->setScrollEdgeAppearance(looks->scrollEdgeAppearance());

    auto icons = iconsOf(options, false);
    if (icons.icon)
        item->setImage(getIconImage(icons.icon, icons.color));
    if (icons.selectedIcon)
        item->setSelectedImage(getIconImage(icons.selectedIcon, icons.selectedColor));
    applyAccessibility(*item, options);
    appendTitleAttributes(*item, options);
    return item;
}

std::shared_ptr<UITabBarItem> CVXTabBarItemCreator::createTabBarItem(
    const std::shared_ptr<UITabBarItem>& mergeItem) {
    return mergeItem ? mergeItem : UITabBarItem::create();
}

std::shared_ptr<UIImage> CVXTabBarItemCreator::getIconImage(const std::shared_ptr<UIImage>& image,
                                                            const std::shared_ptr<UIColor>& tint) {
    if (!image)
        return nullptr;
    auto drawn = tint ? image->imageWithTintColor(tint) : image;
    // The tab bar would otherwise treat the image as a template and repaint it in its own tint,
    // losing the colour applied above.
    return drawn->imageWithRenderingMode(UIImageRenderingMode::AlwaysOriginal);
}

// Both states share family, size and weight. They differ in colour and in the attributes they
// start from, which are read from the item itself even when a subclass writes to an appearance.
// Without options the text is black at size 10.
void CVXTabBarItemCreator::appendTitleAttributes(UITabBarItem& item, const CVXBottomTabOptions& options) {
    auto textColor = options.textColor->withDefault(UIColor::blackColor());
    auto selectedTextColor = options.selectedTextColor->withDefault(UIColor::blackColor());
    auto fontFamily = options.fontFamily->withDefault(std::optional<std::string>());
    double fontSize = options.fontSize->withDefault(10.0);
    auto fontWeight = options.fontWeight->withDefault(std::optional<std::string>());
    setTitleAttributes(item, CVXFontAttributesCreator::createFromDictionary(
                                 item.titleTextAttributesForState(UIControlStateNormal), fontFamily, fontSize,
                                 fontWeight, textColor, true));
    setSelectedTitleAttributes(item, CVXFontAttributesCreator::createFromDictionary(
                                         item.titleTextAttributesForState(UIControlStateSelected), fontFamily,
                                         fontSize, fontWeight, selectedTextColor, true));
}

void CVXTabBarItemCreator::setTitleAttributes(UITabBarItem& item, const NSStringAttributes& attributes) {
    item.setTitleTextAttributes(attributes, UIControlStateNormal);
}

void CVXTabBarItemCreator::setSelectedTitleAttributes(UITabBarItem& item,
                                                      const NSStringAttributes& attributes) {
    item.setTitleTextAttributes(attributes, UIControlStateSelected);
}
