#pragma once

#include "navigation/options/CVXInsetsOptions.h"
#include "navigation/options/CVXOptions.h"

class CVXLayoutOptions : public CVXOptionsOf<CVXLayoutOptions> {
public:
    std::shared_ptr<Color> backgroundColor;
    std::shared_ptr<Color> componentBackgroundColor;
    std::shared_ptr<Text> direction;
    // A string or a list of strings, as the script sent it; null when missing.
    std::shared_ptr<const ScriptValue> orientation;
    std::shared_ptr<Bool> autoHideHomeIndicator;
    OptionsPart<CVXInsetsOptions> insets;

    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXLayoutOptions;
        return std::tuple{
            value("backgroundColor", &O::backgroundColor),
            value("componentBackgroundColor", &O::componentBackgroundColor),
            value("direction", &O::direction),
            raw("orientation", &O::orientation, acceptsOrientation, "a string or a list of strings"),
            value("autoHideHomeIndicator", &O::autoHideHomeIndicator),
            whole("insets", &O::insets)};
    }

    // An interface-orientation mask: portrait 2, upside down 4, landscape right 8 and
    // left 16. No orientation, a null one or "default" answers the application's.
    unsigned long supportedOrientations() const;

private:
    static bool acceptsOrientation(const ScriptValue& value) { return value.is_string() || value.is_array(); }
};
