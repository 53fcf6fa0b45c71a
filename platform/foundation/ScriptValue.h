#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Every value that crosses to or from the scripts. A missing key and a JSON null stay
// distinct: null is a value the scripts chose to send.
using ScriptValue = nlohmann::json;

namespace script {

// The value under key, or nullptr when the key is missing or map is not a map.
const ScriptValue* valueForKey(const ScriptValue& map, std::string_view key);
// The key is present, whatever its value (null included).
bool hasKey(const ScriptValue& map, std::string_view key);
// The key is present and holds JSON null.
bool isNullForKey(const ScriptValue& map, std::string_view key);

// Typed reads: empty when the key is missing, null, or of another JSON type.
std::optional<std::string> stringForKey(const ScriptValue& map, std::string_view key);
std::optional<double> numberForKey(const ScriptValue& map, std::string_view key);
std::optional<long long> integerForKey(const ScriptValue& map, std::string_view key);
// Booleans; numbers count as booleans (0 is NO), as the runtime's conversions do.
std::optional<bool> boolForKey(const ScriptValue& map, std::string_view key);
const ScriptValue* dictionaryForKey(const ScriptValue& map, std::string_view key);
const ScriptValue* arrayForKey(const ScriptValue& map, std::string_view key);

// A short name of a value's JSON type for error messages ("string", "map", ...).
const char* typeName(const ScriptValue& value);
// The type as a phrase for messages that say what was passed ("a string", "an array",
// "null"); "nothing" for a missing value (a discarded one).
const char* describeType(const ScriptValue& value);

}  // namespace script
