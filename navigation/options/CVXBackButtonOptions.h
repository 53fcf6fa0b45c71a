/*
 * Holds the back button's settings as shared value objects and pairs each with its script key in
 * one table, fields(). Reading a script map and merging two sets of options go by that table, so a
 * member left out of it takes part in neither. hasValue() keeps a shorter list of its own, so a
 * new option needs a decision in both places.
 */
#pragma once

#include "navigation/options/CVXIconBackgroundOptions.h"
#include "navigation/options/CVXOptions.h"

// The top bar's "backButton".
class CVXBackButtonOptions : public CVXOptionsOf<CVXBackButtonOptions> {
public:
    std::shared_ptr<Text> identifier;  // key "identifier", not a top-bar button's "id"
    std::shared_ptr<Image> icon;
    std::shared_ptr<Text> sfSymbol;
    std::shared_ptr<Text> title;
    std::shared_ptr<Text> transition;
    std::shared_ptr<Color> color;
    std::shared_ptr<Bool> showTitle;
    std::shared_ptr<Bool> visible;
    std::shared_ptr<Text> testID;
    std::shared_ptr<Text> fontFamily;
    std::shared_ptr<Number> fontSize;
    std::shared_ptr<Bool> enableMenu;
    std::shared_ptr<Text> displayMode;
    std::shared_ptr<Bool> popStackOnPress;
    // A nested group with keys of its own, hence listed with sub() where the single settings use
    // value().
    OptionsPart<CVXIconBackgroundOptions> iconBackground;
    std::shared_ptr<Bool> hideSharedBackground;

    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXBackButtonOptions;
        // The strings are the keys scripts write, so changing one breaks existing scripts, while a
        // member can be renamed freely.
        return std::tuple{value("identifier", &O::identifier),
                          value("icon", &O::icon),
                          value("sfSymbol", &O::sfSymbol),
                          value("title", &O::title),
                          value("transition", &O::transition),
                          value("color", &O::color),
                          value("showTitle", &O::showTitle),
                          value("visible", &O::visible),
                          value("testID", &O::testID),
                          value("fontFamily", &O::fontFamily),
                          value("fontSize", &O::fontSize),
                          value("enableMenu", &O::enableMenu),
                          value("displayMode", &O::displayMode),
                          value("popStackOnPress", &O::popStackOnPress),
                          sub("iconBackground", &O::iconBackground),
                          value("hideSharedBackground", &O::hideSharedBackground)};
    }

    // Whether the back button's look changes: identifier, transition, visible, testID,
    // popStackOnPress and hideSharedBackground do not count.
    bool hasValue() const {
        // With only visible and testID set this answers false; setting fontSize as well makes it
        // true. An option added to fields() but not here is still read and merged, yet does not
        // count as a change of look.
        return options_fields::anyHasValue(icon, showTitle, color, fontFamily, fontSize, title, enableMenu,
                                           displayMode, sfSymbol, iconBackground);
    }
};
