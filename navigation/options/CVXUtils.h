#pragma once

#include <string_view>

#include "platform/foundation/ScriptValue.h"

class CVXUtils {
public:
    // The default of every wait-for-render option.
    static bool getDefaultWaitForRender() { return true; }

    // The entry when the map has one of the right kind (numbers count as booleans and
    // booleans as 0 and 1), else the default.
    static double getDoubleOrKey(const ScriptValue& map, std::string_view key, double defaultValue);
    static bool getBoolOrKey(const ScriptValue& map, std::string_view key, bool defaultValue);
    static ScriptValue getObjectOrKey(const ScriptValue& map, std::string_view key,
                                      const ScriptValue& defaultValue);

    // Wall-clock time in whole milliseconds since 1970.
    static long long getCurrentTimestamp();
};
