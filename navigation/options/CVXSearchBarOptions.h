/*
 * Holds the search bar settings and, in fields(), the table that links each script key to the
 * member storing it. The flags, colours, texts and the placement enum all go through the same
 * value() helper, so none needs parsing code of its own here.
 */
#pragma once

#include "navigation/options/CVXOptions.h"

// The search bar of a screen's top bar, handed to the screen's search controller.
class CVXSearchBarOptions : public CVXOptionsOf<CVXSearchBarOptions> {
public:
    // Bool is a wrapper that can be without a value, so a setting left out differs from one set to
    // false.
    std::shared_ptr<Bool> visible;
    std::shared_ptr<Bool> focus;
    std::shared_ptr<Bool> hideOnScroll;
    std::shared_ptr<Bool> hideTopBarOnFocus;
    std::shared_ptr<Bool> obscuresBackgroundDuringPresentation;
    std::shared_ptr<Color> backgroundColor;
    std::shared_ptr<Color> tintColor;
    std::shared_ptr<Text> placeholder;
    std::shared_ptr<Text> cancelText;
    // "stacked" 0, "integrated" 1.
    std::shared_ptr<CVXSearchBarPlacement> placement;

    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXSearchBarOptions;
        // Scripts are matched by the quoted key, not the member name, so a member can be renamed
        // freely while its string stays as it is.
        return std::tuple{
            value("visible", &O::visible),
            value("focus", &O::focus),
            value("hideOnScroll", &O::hideOnScroll),
            value("hideTopBarOnFocus", &O::hideTopBarOnFocus),
            value("obscuresBackgroundDuringPresentation", &O::obscuresBackgroundDuringPresentation),
            value("backgroundColor", &O::backgroundColor),
            value("tintColor", &O::tintColor),
            value("placeholder", &O::placeholder),
            value("cancelText", &O::cancelText),
            value("placement", &O::placement)};
    }
};
