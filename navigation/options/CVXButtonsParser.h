#pragma once

#include "navigation/options/CVXButtonOptions.h"

class CVXButtonsParser {
public:
    // A list gives one button per map element; a single map gives a list of one; no
    // value or null gives no list. Elements that are not maps, and values of any other
    // kind, are logged and left out.
    static OptionsList<CVXButtonOptions> parse(const ScriptValue* value, std::string_view key = "buttons");
    static std::shared_ptr<CVXButtonOptions> parseButton(const ScriptValue& map) {
        return CVXButtonOptions::create(map);
    }
};
