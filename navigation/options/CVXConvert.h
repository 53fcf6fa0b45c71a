#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/ScriptValue.h"

// Option strings to platform and drawer enumeration values. Every converter takes a
// script value: JSON null answers the default; a number answers itself when it is one
// of the table's values (else the default, and the error is logged); a string answers
// its table entry or the default.
class CVXConvert {
public:
    static long UIModalPresentationStyle(const ScriptValue& value);
    static long UIModalTransitionStyle(const ScriptValue& value);
    static long UIBarStyle(const ScriptValue& value);
    // The platform's automatic presentation style.
    static long defaultModalPresentationStyle() { return -2; }

    // Converters that extend the runtime's value conversions, called by name.
    static long UIBarButtonSystemItem(const ScriptValue& value);
    static double UIFontWeight(const ScriptValue& value);
    // A mask of the drawer's open-gesture bits: "bezel" 8, "entireScreen" 30 (the default).
    static long KXOpenDrawerGestureMode(const ScriptValue& value);
};

namespace options_convert {

// One enumeration: its name for the error log, its entries and the answer for no match.
template <class V>
struct EnumTable {
    const char* typeName;
    std::vector<std::pair<std::string, V>> entries;
    V defaultValue;
};

long convert(const EnumTable<long>& table, const ScriptValue& value);
double convert(const EnumTable<double>& table, const ScriptValue& value);

const EnumTable<long>& attachModeTable();
const EnumTable<long>& searchBarPlacementTable();

}  // namespace options_convert
