/*
 * Reads single entries from a script map with a fallback for absent ones, and supplies the wall
 * clock in milliseconds.
 */
#include "navigation/options/CVXUtils.h"

#include "platform/foundation/NSDate.h"

double CVXUtils::getDoubleOrKey(const ScriptValue& map, std::string_view key, double defaultValue) {
    const ScriptValue* entry = script::valueForKey(map, key);
    if (entry && entry->is_boolean())
        return entry->get<bool>() ? 1 : 0;
    if (entry && entry->is_number())
        return entry->get<double>();
    // Reached by a missing key and by an entry of another kind, such as the string "2".
    return defaultValue;
}

bool CVXUtils::getBoolOrKey(const ScriptValue& map, std::string_view key, bool defaultValue) {
    return script::boolForKey(map, key).value_or(defaultValue);
}

ScriptValue CVXUtils::getObjectOrKey(const ScriptValue& map, std::string_view key,
                                     const ScriptValue& defaultValue) {
    // The kind is not checked: whatever is found is copied out.
    const ScriptValue* entry = script::valueForKey(map, key);
    return entry ? *entry : defaultValue;
}

long long CVXUtils::getCurrentTimestamp() {
    // The cast drops the fraction after scaling: 1.2345 s gives 1234.
    return static_cast<long long>(NSDate::date().timeIntervalSince1970() * 1000);
}
