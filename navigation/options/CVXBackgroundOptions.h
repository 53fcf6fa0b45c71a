/*
 * Holds a top bar's background settings and maps them to script keys through fields(), the table
 * that reading and merging follow.
 */
#pragma once

#include "navigation/options/CVXComponentOptions.h"
#include "navigation/options/CVXOptions.h"

// The background of a top bar.
class CVXBackgroundOptions : public CVXOptionsOf<CVXBackgroundOptions> {
public:
    std::shared_ptr<Color> color;
    std::shared_ptr<Bool> translucent;
    std::shared_ptr<Bool> blur;
    std::shared_ptr<Bool> clipToBounds;
    // A nested group, so its entry in the table is sub() and not value().
    OptionsPart<CVXComponentOptions> component;

    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXBackgroundOptions;
        return std::tuple{value("color", &O::color), value("translucent", &O::translucent),
                          value("blur", &O::blur), value("clipToBounds", &O::clipToBounds),
                          sub("component", &O::component)};
    }
};
