#pragma once

#include "navigation/options/CVXOptions.h"

// Root key "splitView". The three strings are handed to the split view's setters as
// the script sent them; they are null when missing.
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
        return std::tuple{raw("displayMode", &O::displayMode, isString, "a string"),
                          raw("primaryEdge", &O::primaryEdge, isString, "a string"),
                          value("minWidth", &O::minWidth), value("maxWidth", &O::maxWidth),
                          raw("primaryBackgroundStyle", &O::primaryBackgroundStyle, isString, "a string")};
    }

private:
    static bool isString(const ScriptValue& value) { return value.is_string(); }
};
