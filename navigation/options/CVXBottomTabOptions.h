#pragma once

#include <cstdint>

#include "navigation/options/CVXOptions.h"
#include "navigation/options/DotIndicatorOptions.h"

// Root key "bottomTab": one screen's tab.
class CVXBottomTabOptions : public CVXOptionsOf<CVXBottomTabOptions> {
public:
    std::shared_ptr<Text> text;
    std::shared_ptr<Text> badge;
    std::shared_ptr<Text> fontFamily;
    std::shared_ptr<Text> fontWeight;
    std::shared_ptr<Text> testID;
    std::shared_ptr<Text> accessibilityLabel;
    std::shared_ptr<Color> badgeColor;
    OptionsPart<DotIndicatorOptions> dotIndicator;
    std::shared_ptr<Image> icon;
    std::shared_ptr<Image> selectedIcon;
    std::shared_ptr<Color> iconColor;
    std::shared_ptr<Color> selectedIconColor;
    std::shared_ptr<Color> selectedTextColor;
    std::shared_ptr<CVXDictionary> iconInsets;
    std::shared_ptr<Color> textColor;
    std::shared_ptr<Number> fontSize;
    std::shared_ptr<Bool> visible;
    std::shared_ptr<Bool> selectTabOnPress;
    std::shared_ptr<Text> sfSymbol;
    std::shared_ptr<Text> sfSelectedSymbol;
    std::shared_ptr<Text> role;

    // The tab bar item's tag: drawn afresh for every object, copies included, and never
    // read from the map nor merged, so each resolved tree tags its item on its own.
    std::uint64_t tag = randomTag();

    // The dot first: a merge takes it before the values.
    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXBottomTabOptions;
        return std::tuple{sub("dotIndicator", &O::dotIndicator),
                          value("text", &O::text),
                          value("badge", &O::badge),
                          value("fontFamily", &O::fontFamily),
                          value("fontWeight", &O::fontWeight),
                          value("testID", &O::testID),
                          value("accessibilityLabel", &O::accessibilityLabel),
                          value("badgeColor", &O::badgeColor),
                          value("icon", &O::icon),
                          value("selectedIcon", &O::selectedIcon),
                          value("iconColor", &O::iconColor),
                          value("selectedIconColor", &O::selectedIconColor),
                          value("selectedTextColor", &O::selectedTextColor),
                          value("iconInsets", &O::iconInsets),
                          value("textColor", &O::textColor),
                          value("fontSize", &O::fontSize),
                          value("visible", &O::visible),
                          value("selectTabOnPress", &O::selectTabOnPress),
                          value("sfSymbol", &O::sfSymbol),
                          value("sfSelectedSymbol", &O::sfSelectedSymbol),
                          value("role", &O::role)};
    }

    // Whether the tab item must be rebuilt: the accessibility label and the dot do not
    // count (the dot has its own presenter).
    bool hasValue() const {
        return options_fields::anyHasValue(text, badge, badgeColor, fontFamily, fontWeight, fontSize, testID,
                                           icon, selectedIcon, iconColor, selectedIconColor,
                                           selectedTextColor, iconInsets, textColor, visible,
                                           selectTabOnPress, sfSymbol, sfSelectedSymbol, role);
    }

    // A random number in the unsigned 32-bit range.
    static std::uint64_t randomTag();
};
