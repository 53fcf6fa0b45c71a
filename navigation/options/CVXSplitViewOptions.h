#pragma once

#include "navigation/options/CVXOptions.h"

// Root key "splitView". The three names are kept as the script sent them, whatever their
// kind, and handed to the split view's setters, which decide: anything but a name they
// know (a number, a boolean, a map) gives their default. They are null when missing.
class CVXSplitViewOptions : public CVXOptionsOf<CVXSplitViewOptions> {
public:
    std::shared_ptr<const ScriptValue> displayMode;
    std::shared_ptr<const ScriptValue> primaryEdge;
    std::shared_ptr<const ScriptValue> primaryBackgroundStyle;
    std::shared_ptr<Number> minWidth;
    std::shared_ptr<Number> maxWidth;

    // The order of a merge.
    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXSplitViewOptions;
        return std::tuple{raw("displayMode", &O::displayMode, anyValue, "any value"),
                          raw("primaryEdge", &O::primaryEdge, anyValue, "any value"),
                          value("minWidth", &O::minWidth), value("maxWidth", &O::maxWidth),
                          raw("primaryBackgroundStyle", &O::primaryBackgroundStyle, anyValue, "any value")};
    }

private:
    static bool anyValue(const ScriptValue&) { return true; }
};
