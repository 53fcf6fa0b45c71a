/*
 * Reads a property-list value by its type and converts whole trees to and from JSON. The typed
 * readers look into the variant and answer nothing on a mismatch; toJSON switches on type() first,
 * so the reader it then dereferences has a value. Both conversions recurse through arrays and
 * dictionaries, so stack use grows with nesting. A round trip does not keep every type: dates and
 * data come back as strings.
 */
#include "platform/foundation/PlistValue.h"

#include <cmath>
#include <limits>

std::optional<int64_t> PlistValue::integer() const {
    if (auto* value = std::get_if<int64_t>(&value_))
        return *value;
    return std::nullopt;
}

std::optional<double> PlistValue::number() const {
    // A double cannot hold every integer beyond 2^53, so large ones may be rounded:
    // 9007199254740993 reads as 9007199254740992.
    if (auto* value = std::get_if<int64_t>(&value_))
        return static_cast<double>(*value);
    if (auto* value = std::get_if<double>(&value_))
        return *value;
    return std::nullopt;
}

std::optional<bool> PlistValue::boolean() const {
    if (auto* value = std::get_if<bool>(&value_))
        return *value;
    return std::nullopt;
}

std::optional<NSDate> PlistValue::date() const {
    if (auto* value = std::get_if<NSDate>(&value_))
        return *value;
    return std::nullopt;
}

const PlistValue* PlistValue::valueForKey(const std::string& key) const {
    auto* map = dictionary();
    if (!map)
        return nullptr;
    // The result points into this value's own dictionary, so it must not be used after that entry
    // is erased or this value is reassigned or destroyed.
    auto it = map->find(key);
    return it == map->end() ? nullptr : &it->second;
}

bool operator==(const PlistValue& a, const PlistValue& b) {
    // Variants are equal only when they hold the same alternative, so integer 1, real 1.0 and
    // boolean true all differ. A NaN real is unequal even to itself.
    return a.value_ == b.value_;
}

nlohmann::json PlistValue::toJSON() const {
    // type() is the variant's index cast to Type, so the enumerators and the variant's
    // alternatives must stay in the same order; otherwise a case here would dereference an empty
    // reader.
    switch (type()) {
        case Type::String:
            return *string();
        case Type::Integer:
            return *integer();
        case Type::Real: {
            double value = std::get<double>(value_);
            return std::isfinite(value) ? nlohmann::json(value) : nlohmann::json();
        }
        case Type::Boolean:
            return *boolean();
        case Type::Date:
            return date()->ISO8601String();
        case Type::Data:
            return data()->base64EncodedString();
        case Type::Array: {
            // Made an array explicitly, so that an empty one gives [] and not null, which fromJSON
            // would refuse.
            auto json = nlohmann::json::array();
            for (const auto& item : *array()) json.push_back(item.toJSON());
            return json;
        }
        case Type::Dictionary:
            return PlistDictionaryToJSON(*dictionary());
    }
    return nullptr;
}

std::optional<PlistValue> PlistValue::fromJSON(const nlohmann::json& json) {
    switch (json.type()) {
        case nlohmann::json::value_t::string:
            return PlistValue(json.get<std::string>());
        case nlohmann::json::value_t::boolean:
            return PlistValue(json.get<bool>());
        case nlohmann::json::value_t::number_integer:
            return PlistValue(json.get<int64_t>());
        // The JSON parser stores non-negative integers as unsigned, so a plain 42 comes this way.
        // Values up to 9223372036854775807 stay integers; 9223372036854775808 is one too many and
        // becomes a real.
        case nlohmann::json::value_t::number_unsigned: {
            uint64_t value = json.get<uint64_t>();
            if (value <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                return PlistValue(static_cast<int64_t>(value));
            }
            return PlistValue(static_cast<double>(value));
        }
        case nlohmann::json::value_t::number_float:
            return PlistValue(json.get<double>());
        case nlohmann::json::value_t::array: {
            PlistArray array;
            array.reserve(json.size());
            for (const auto& item : json) {
                auto value = fromJSON(item);
                // One refused item refuses the whole array and, through the recursion, each
                // container around it: [1, [null]] gives nullopt.
                if (!value)
                    return std::nullopt;
                array.push_back(std::move(*value));
            }
            return PlistValue(std::move(array));
        }
        case nlohmann::json::value_t::object: {
            PlistDictionary dictionary;
            for (const auto& [key, item] : json.items()) {
                auto value = fromJSON(item);
                if (!value)
                    return std::nullopt;
                dictionary.emplace(key, std::move(*value));
            }
            return PlistValue(std::move(dictionary));
        }
        // Null, binary and discarded values end here.
        default:
            return std::nullopt;
    }
}

nlohmann::json PlistDictionaryToJSON(const PlistDictionary& dictionary) {
    auto json = nlohmann::json::object();
    for (const auto& [key, value] : dictionary) json[key] = value.toJSON();
    return json;
}
