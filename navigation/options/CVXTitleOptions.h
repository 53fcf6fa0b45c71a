#pragma once

#include "navigation/options/CVXComponentOptions.h"
#include "navigation/options/CVXOptions.h"

// The title of a top bar (and of its scroll-edge appearance).
class CVXTitleOptions : public CVXOptionsOf<CVXTitleOptions> {
public:
    std::shared_ptr<Text> text;
    std::shared_ptr<Text> fontFamily;
    std::shared_ptr<Number> fontSize;
    std::shared_ptr<Text> fontWeight;
    std::shared_ptr<Color> color;
    OptionsPart<CVXComponentOptions> component;

    // The component first: a merge takes it before the text attributes.
    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXTitleOptions;
        return std::tuple{sub("component", &O::component),     value("text", &O::text),
                          value("fontFamily", &O::fontFamily), value("fontSize", &O::fontSize),
                          value("fontWeight", &O::fontWeight), value("color", &O::color)};
    }

    // Any text attribute, or a component with a name.
    bool hasValue() const {
        return options_fields::anyHasValue(text, fontFamily, fontSize, fontWeight, color, component);
    }
};
