/*
 * Holds six separate text attributes and, in fields(), the table that pairs each with its script
 * key. The base class reads and merges through that table, so a new attribute needs a row there
 * too.
 */
#pragma once

#include "navigation/options/CVXOptions.h"

// The subtitle under a top bar's title.
class CVXSubtitleOptions : public CVXOptionsOf<CVXSubtitleOptions> {
public:
    std::shared_ptr<Text> text;
    std::shared_ptr<Text> alignment;
    std::shared_ptr<Text> fontFamily;
    std::shared_ptr<Number> fontSize;
    std::shared_ptr<Text> fontWeight;
    std::shared_ptr<Color> color;

    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXSubtitleOptions;
        // No row names its own parser, so alignment is read like any other Text value.
        return std::tuple{value("text", &O::text),
                          value("alignment", &O::alignment),
                          value("fontFamily", &O::fontFamily),
                          value("fontSize", &O::fontSize),
                          value("fontWeight", &O::fontWeight),
                          value("color", &O::color)};
    }
};
