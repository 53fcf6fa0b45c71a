/*
 * Gathers the settings of one bar: plain values, nested option objects and two button lists.
 * fields() ties each member to its script key, and the base class works from that table when it
 * reads a map or merges another bar in, so a new member needs a row there as well as a
 * declaration. shouldDrawBehind() combines four of the settings into one layout answer.
 */
#pragma once

#include "navigation/options/CVXBackButtonOptions.h"
#include "navigation/options/CVXBackgroundOptions.h"
#include "navigation/options/CVXButtonOptions.h"
#include "navigation/options/CVXButtonsParser.h"
#include "navigation/options/CVXLargeTitleOptions.h"
#include "navigation/options/CVXOptions.h"
#include "navigation/options/CVXScrollEdgeAppearanceOptions.h"
#include "navigation/options/CVXSearchBarOptions.h"
#include "navigation/options/CVXSubtitleOptions.h"
#include "navigation/options/CVXTitleOptions.h"

// Root key "topBar": a screen's navigation bar.
class CVXTopBarOptions : public CVXOptionsOf<CVXTopBarOptions> {
public:
    // Null when the map has no such key, so that a merge keeps the receiver's buttons;
    // an empty list removes them.
    OptionsList<CVXButtonOptions> leftButtons;
    // Follows the same null and empty rule as leftButtons but independently: a map with only
    // "leftButtons" leaves this list null, so a merge replaces the left side and keeps the right.
    OptionsList<CVXButtonOptions> rightButtons;
    // Unset counts as shown: shouldDrawBehind() defaults this value to true and its other three
    // inputs to false.
    std::shared_ptr<Bool> visible;
    std::shared_ptr<Bool> hideOnScroll;
    // The two sides keep separate colours; setting a left one gives its right counterpart no
    // value.
    std::shared_ptr<Color> leftButtonColor;
    std::shared_ptr<Color> rightButtonColor;
    std::shared_ptr<Color> leftButtonDisabledColor;
    std::shared_ptr<Color> rightButtonDisabledColor;
    std::shared_ptr<Color> leftButtonBackgroundColor;
    std::shared_ptr<Color> rightButtonBackgroundColor;
    std::shared_ptr<Bool> drawBehind;
    std::shared_ptr<Bool> noBorder;
    std::shared_ptr<Color> borderColor;
    std::shared_ptr<Bool> animate;
    std::shared_ptr<Bool> animateLeftButtons;
    std::shared_ptr<Bool> animateRightButtons;
    OptionsPart<CVXSearchBarOptions> searchBar;
    // Read from the bar's own map, beside "searchBar" and not inside it, as are
    // searchBarPlaceholder and the two search bar colours below.
    std::shared_ptr<Bool> searchBarHiddenWhenScrolling;
    std::shared_ptr<Bool> hideNavBarOnFocusSearchBar;
    std::shared_ptr<Text> testID;
    std::shared_ptr<Text> barStyle;
    std::shared_ptr<Text> searchBarPlaceholder;
    std::shared_ptr<Color> searchBarBackgroundColor;
    std::shared_ptr<Color> searchBarTintColor;
    OptionsPart<CVXLargeTitleOptions> largeTitle;
    OptionsPart<CVXTitleOptions> title;
    OptionsPart<CVXSubtitleOptions> subtitle;
    OptionsPart<CVXBackgroundOptions> background;
    OptionsPart<CVXScrollEdgeAppearanceOptions> scrollEdgeAppearance;
    OptionsPart<CVXBackButtonOptions> backButton;

    // The order of a merge: the sub-objects, the values in key order, then the lists.
    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXTopBarOptions;
        // A sub row hands a nested map to that part's own options class. A value row uses the
        // parser of its member's type unless a third argument names another, as barStyle does.
        // Both button lists share one parser, so left and right accept the same form.
        return std::tuple{sub("searchBar", &O::searchBar),
                          sub("largeTitle", &O::largeTitle),
                          sub("title", &O::title),
                          sub("subtitle", &O::subtitle),
                          sub("background", &O::background),
                          sub("scrollEdgeAppearance", &O::scrollEdgeAppearance),
                          sub("backButton", &O::backButton),
                          value("visible", &O::visible),
                          value("hideOnScroll", &O::hideOnScroll),
                          value("leftButtonColor", &O::leftButtonColor),
                          value("rightButtonColor", &O::rightButtonColor),
                          value("leftButtonDisabledColor", &O::leftButtonDisabledColor),
                          value("rightButtonDisabledColor", &O::rightButtonDisabledColor),
                          value("leftButtonBackgroundColor", &O::leftButtonBackgroundColor),
                          value("rightButtonBackgroundColor", &O::rightButtonBackgroundColor),
                          value("drawBehind", &O::drawBehind),
                          value("noBorder", &O::noBorder),
                          value("borderColor", &O::borderColor),
                          value("animate", &O::animate),
                          value("animateLeftButtons", &O::animateLeftButtons),
                          value("animateRightButtons", &O::animateRightButtons),
                          value("searchBarHiddenWhenScrolling", &O::searchBarHiddenWhenScrolling),
                          value("hideNavBarOnFocusSearchBar", &O::hideNavBarOnFocusSearchBar),
                          value("testID", &O::testID),
                          value("barStyle", &O::barStyle, &EnumerationTextParser::read),
                          value("searchBarPlaceholder", &O::searchBarPlaceholder),
                          value("searchBarBackgroundColor", &O::searchBarBackgroundColor),
                          value("searchBarTintColor", &O::searchBarTintColor),
                          list("leftButtons", &O::leftButtons, &CVXButtonsParser::parse),
                          list("rightButtons", &O::rightButtons, &CVXButtonsParser::parse)};
    }

    // Whether the screen extends under the bar: asked to draw behind, a translucent
    // background, a hidden bar, or a large title. Consumed values still count.
    bool shouldDrawBehind() const {
        // One true term is enough, and the later ones are then not evaluated. With nothing set the
        // terms are false, false, !true and false, so the answer is false; visible = false alone
        // makes the third term true. The pointers are followed without a null test, so an unset
        // value must still be an object that holds nothing.
        return drawBehind->withDefault(false) || background->translucent->withDefault(false) ||
               !visible->withDefault(true) || largeTitle->visible->withDefault(false);
    }
};
