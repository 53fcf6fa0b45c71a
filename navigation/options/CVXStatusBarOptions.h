/*
 * Holds the status bar settings of a screen and the table that links them to their script keys.
 */
#pragma once

#include "navigation/options/CVXOptions.h"

class CVXStatusBarOptions : public CVXOptionsOf<CVXStatusBarOptions> {
public:
    std::shared_ptr<Bool> blur;
    std::shared_ptr<Bool> hideWithTopBar;
    std::shared_ptr<Text> style;
    std::shared_ptr<Bool> visible;
    std::shared_ptr<Bool> animate;

    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXStatusBarOptions;
        /* A merge follows this order, not that of the declarations, so style comes last. */
        return std::tuple{value("blur", &O::blur), value("hideWithTopBar", &O::hideWithTopBar),
                          value("visible", &O::visible), value("animate", &O::animate),
                          value("style", &O::style)};
    }
};
