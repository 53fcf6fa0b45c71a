/*
 * Looks up typed entries in a script's map and answers nullopt or null when the value is no map,
 * the key is absent or the entry has an unsuitable type. The lookups all go through valueForKey,
 * which makes the check for a map on their behalf. Maps and arrays come back as pointers into the
 * caller's value, while strings, numbers and booleans are copied out. Two further functions put a
 * value's type into words.
 */
#include "platform/foundation/ScriptValue.h"

#include "platform/foundation/ScriptNumber.h"

namespace script {

const ScriptValue* valueForKey(const ScriptValue& map, std::string_view key) {
    if (!map.is_object())
        return nullptr;
    auto it = map.find(key);
    // The pointer is good only while map lives and keeps this entry. An entry holding JSON null
    // still gives a non-null pointer, so hasKey answers true for it.
    return it == map.end() ? nullptr : &*it;
}

bool hasKey(const ScriptValue& map, std::string_view key) {
    return valueForKey(map, key) != nullptr;
}

bool isNullForKey(const ScriptValue& map, std::string_view key) {
    const ScriptValue* value = valueForKey(map, key);
    // False for an absent key, so a caller can tell an explicit null from no entry at all.
    return value && value->is_null();
}

std::optional<std::string> stringForKey(const ScriptValue& map, std::string_view key) {
    const ScriptValue* value = valueForKey(map, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return value->get<std::string>();
}

std::optional<double> numberForKey(const ScriptValue& map, std::string_view key) {
    const ScriptValue* value = valueForKey(map, key);
    if (!value || !value->is_number())
        return std::nullopt;
    // Integers beyond 2^53 may be rounded here; integerForKey reads stored integers without
    // passing through a double.
    return value->get<double>();
}

std::optional<long long> integerForKey(const ScriptValue& map, std::string_view key) {
    const ScriptValue* value = valueForKey(map, key);
    // A fraction is dropped, so 3.9 gives 3 and -3.9 gives -3. A number outside the range, such as
    // 1e30, gives nullopt, and so does true, because a JSON boolean is not a number.
    return value ? integerFromValue<long long>(*value) : std::nullopt;
}

std::optional<bool> boolForKey(const ScriptValue& map, std::string_view key) {
    const ScriptValue* value = valueForKey(map, key);
    if (!value)
        return std::nullopt;
    if (value->is_boolean())
        return value->get<bool>();
    // Any number but zero is true, so 0.5 gives true and 0 gives false. Strings are not
    // interpreted: "true" gives nullopt.
    if (value->is_number())
        return value->get<double>() != 0;
    return std::nullopt;
}

const ScriptValue* dictionaryForKey(const ScriptValue& map, std::string_view key) {
    const ScriptValue* value = valueForKey(map, key);
    // An empty map still gives a pointer; null means that the entry is missing or is something
    // else.
    return value && value->is_object() ? value : nullptr;
}

const ScriptValue* arrayForKey(const ScriptValue& map, std::string_view key) {
    const ScriptValue* value = valueForKey(map, key);
    return value && value->is_array() ? value : nullptr;
}

const char* typeName(const ScriptValue& value) {
    switch (value.type()) {
        case ScriptValue::value_t::null:
            return "null";
        case ScriptValue::value_t::object:
            return "map";
        case ScriptValue::value_t::array:
            return "array";
        case ScriptValue::value_t::string:
            return "string";
        case ScriptValue::value_t::boolean:
            return "boolean";
        // The library stores numbers in three forms, which share one name here.
        case ScriptValue::value_t::number_integer:
        case ScriptValue::value_t::number_unsigned:
        case ScriptValue::value_t::number_float:
            return "number";
        // Binary and discarded values both end here; describeType tells them apart.
        default:
            return "binary";
    }
}

const char* describeType(const ScriptValue& value) {
    switch (value.type()) {
        case ScriptValue::value_t::null:
            return "null";
        case ScriptValue::value_t::object:
            return "a map";
        case ScriptValue::value_t::array:
            return "an array";
        case ScriptValue::value_t::string:
            return "a string";
        case ScriptValue::value_t::boolean:
            return "a boolean";
        case ScriptValue::value_t::number_integer:
        case ScriptValue::value_t::number_unsigned:
        case ScriptValue::value_t::number_float:
            return "a number";
        case ScriptValue::value_t::discarded:
            return "nothing";
        // Of the library's types only binary is left for this case.
        default:
            return "a value";
    }
}

}  // namespace script
