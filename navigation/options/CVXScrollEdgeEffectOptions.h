#pragma once

#include "navigation/options/CVXOptions.h"

// The scroll-edge effect of one edge of a screen's scroll views.
class CVXScrollEdgeOptions : public CVXOptionsOf<CVXScrollEdgeOptions> {
public:
    std::shared_ptr<Bool> hidden;
    std::shared_ptr<Text> style;

    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXScrollEdgeOptions;
        return std::tuple{value("hidden", &O::hidden), value("style", &O::style)};
    }

    bool hasValue() const { return options_fields::anyHasValue(hidden, style); }
};

// Root key "scrollEdgeEffect": the effect for every edge, and per edge.
class CVXScrollEdgeEffectOptions : public CVXOptionsOf<CVXScrollEdgeEffectOptions> {
public:
    std::shared_ptr<Bool> hidden;
    std::shared_ptr<Text> style;
    OptionsPart<CVXScrollEdgeOptions> top;
    OptionsPart<CVXScrollEdgeOptions> bottom;
    OptionsPart<CVXScrollEdgeOptions> left;
    OptionsPart<CVXScrollEdgeOptions> right;

    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXScrollEdgeEffectOptions;
        return std::tuple{value("hidden", &O::hidden), value("style", &O::style), sub("top", &O::top),
                          sub("bottom", &O::bottom),   sub("left", &O::left),     sub("right", &O::right)};
    }

    // The effect is set when the group's own hidden or style, or those of an edge, are.
    bool hasValue() const { return options_fields::anyHasValue(hidden, style, top, bottom, left, right); }
};
