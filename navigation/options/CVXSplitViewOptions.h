#pragma once

#include "navigation/options/CVXOptions.h"

// Root key "splitView". The three names are handed to the split view's setters as the
// script sent them, a number too (which names no mode, so the setters take their
// default); they are null when missing.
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
        return std::tuple{raw("displayMode", &O::displayMode, isNameOrNumber, "a string or a number"),
                          raw("primaryEdge", &O::primaryEdge, isNameOrNumber, "a string or a number"),
                          value("minWidth", &O::minWidth), value("maxWidth", &O::maxWidth),
                          raw("primaryBackgroundStyle", &O::primaryBackgroundStyle, isNameOrNumber,
                              "a string or a number")};
    }

private:
    static bool isNameOrNumber(const ScriptValue& value) { return value.is_string() || value.is_number(); }
};
