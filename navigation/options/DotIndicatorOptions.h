#pragma once

#include "navigation/options/CVXOptions.h"

// The dot drawn on a tab's icon.
class DotIndicatorOptions : public CVXOptionsOf<DotIndicatorOptions> {
public:
    std::shared_ptr<Color> color;
    std::shared_ptr<Number> size;
    std::shared_ptr<Bool> visible;

    static constexpr auto fields() {
        using namespace options_fields;
        using O = DotIndicatorOptions;
        return std::tuple{value("color", &O::color), value("size", &O::size), value("visible", &O::visible)};
    }

    // Only `visible` shows or hides the dot: a colour or size alone changes nothing.
    bool hasValue() const { return visible->hasValue(); }
};

class DotIndicatorParser {
public:
    // The dot of a bottom tab's whole options map (its "dotIndicator" entry).
    static std::shared_ptr<DotIndicatorOptions> parse(const ScriptValue& map) {
        return DotIndicatorOptions::create(options_parse::entry(map, "dotIndicator"), "dotIndicator");
    }
};
