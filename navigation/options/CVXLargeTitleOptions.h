/*
 * Holds the large title's visibility, colour and font settings, which a merge takes key by key, so
 * a screen can change one and inherit the rest.
 */
#pragma once

#include "navigation/options/CVXOptions.h"

// The large title that a top bar shows above its content.
class CVXLargeTitleOptions : public CVXOptionsOf<CVXLargeTitleOptions> {
public:
    std::shared_ptr<Number> fontSize;
    std::shared_ptr<Bool> visible;
    std::shared_ptr<Color> color;
    std::shared_ptr<Text> fontFamily;
    std::shared_ptr<Text> fontWeight;

    // With no copy() in this class, a parent's deepCopy() uses sharedCopy() here, which keeps the
    // same value objects.
    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXLargeTitleOptions;
        return std::tuple{value("fontSize", &O::fontSize), value("visible", &O::visible),
                          value("color", &O::color), value("fontFamily", &O::fontFamily),
                          value("fontWeight", &O::fontWeight)};
    }
};
