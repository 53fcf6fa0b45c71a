#pragma once

#include "navigation/options/CVXOptions.h"

// The tab bar's shadow.
class CVXShadowOptions : public CVXOptionsOf<CVXShadowOptions> {
public:
    std::shared_ptr<Color> color;
    std::shared_ptr<Number> radius;
    std::shared_ptr<Number> opacity;

    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXShadowOptions;
        return std::tuple{value("color", &O::color), value("radius", &O::radius),
                          value("opacity", &O::opacity)};
    }

    // Whether the value objects exist, not whether they hold values: a shadow built from
    // a map always answers yes, so the presenter applies the shadow on every merge.
    bool hasValue() const { return color || radius || opacity; }
};
