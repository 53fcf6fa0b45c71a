#pragma once

#include "navigation/options/CVXOptions.h"
#include "navigation/options/CVXTitleOptions.h"

// The background of a top bar while content is scrolled to its edge.
class CVXScrollEdgeAppearanceBackgroundOptions
    : public CVXOptionsOf<CVXScrollEdgeAppearanceBackgroundOptions> {
public:
    std::shared_ptr<Color> color;
    std::shared_ptr<Bool> translucent;

    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXScrollEdgeAppearanceBackgroundOptions;
        return std::tuple{value("color", &O::color), value("translucent", &O::translucent)};
    }
};

// How a top bar looks while content is scrolled to its edge.
class CVXScrollEdgeAppearanceOptions : public CVXOptionsOf<CVXScrollEdgeAppearanceOptions> {
public:
    OptionsPart<CVXTitleOptions> title;
    OptionsPart<CVXScrollEdgeAppearanceBackgroundOptions> background;
    std::shared_ptr<Bool> active;
    std::shared_ptr<Bool> noBorder;
    std::shared_ptr<Color> borderColor;

    // Background, then title, then the values: the order of a merge.
    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXScrollEdgeAppearanceOptions;
        return std::tuple{sub("background", &O::background), sub("title", &O::title),
                          value("active", &O::active), value("noBorder", &O::noBorder),
                          value("borderColor", &O::borderColor)};
    }
};
