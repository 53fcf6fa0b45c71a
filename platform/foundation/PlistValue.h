#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDate.h"

class PlistValue;
using PlistArray = std::vector<PlistValue>;
using PlistDictionary = std::map<std::string, PlistValue>;

// A property-list value: string, integer, real, boolean, date, data, array or dictionary.
// It stands for the platform's property-list objects (NSString, NSNumber, NSDate, NSData,
// NSArray, NSDictionary) wherever those are stored or read: user defaults, Info.plist,
// plist files. Nil (no value) is std::optional's empty state, never a PlistValue.
//
// Integers are signed 64-bit; booleans are their own type (a boolean is not an integer
// here, unlike NSNumber, but the typed readers of the defaults convert between them).
class PlistValue {
public:
    enum class Type { String, Integer, Real, Boolean, Date, Data, Array, Dictionary };

    // An empty dictionary.
    PlistValue() : value_(PlistDictionary{}) {}
    PlistValue(const char* text) : value_(std::string(text)) {}
    PlistValue(std::string text) : value_(std::move(text)) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) PlistValue(T number) : value_(static_cast<int64_t>(number)) {}
    PlistValue(double number) : value_(number) {}
    PlistValue(bool flag) : value_(flag) {}
    PlistValue(NSDate date) : value_(date) {}
    PlistValue(NSData data) : value_(std::move(data)) {}
    PlistValue(PlistArray array) : value_(std::move(array)) {}
    PlistValue(PlistDictionary dictionary) : value_(std::move(dictionary)) {}

    Type type() const { return static_cast<Type>(value_.index()); }
    bool isString() const { return type() == Type::String; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isBoolean() const { return type() == Type::Boolean; }
    bool isDate() const { return type() == Type::Date; }
    bool isData() const { return type() == Type::Data; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }

    // Exact-type reads: null / nullopt when the value is of another type, except
    // number(), which answers integers and reals alike.
    const std::string* string() const { return std::get_if<std::string>(&value_); }
    std::optional<int64_t> integer() const;
    std::optional<double> number() const;
    std::optional<bool> boolean() const;
    std::optional<NSDate> date() const;
    const NSData* data() const { return std::get_if<NSData>(&value_); }
    const PlistArray* array() const { return std::get_if<PlistArray>(&value_); }
    const PlistDictionary* dictionary() const { return std::get_if<PlistDictionary>(&value_); }
    PlistArray* mutableArray() { return std::get_if<PlistArray>(&value_); }
    PlistDictionary* mutableDictionary() { return std::get_if<PlistDictionary>(&value_); }

    // A dictionary's value under key; null when missing or when this is no dictionary.
    const PlistValue* valueForKey(const std::string& key) const;

    // JSON form, for the scripts and for logs. Strings, numbers, booleans, arrays and
    // dictionaries map to their JSON kind; a date becomes its ISO 8601 text in UTC with
    // milliseconds ("2024-01-02T03:04:05.678Z"); data becomes standard base64 text. A
    // non-finite real becomes null (JSON has no such number).
    nlohmann::json toJSON() const;
    // The property list of a JSON value: texts, numbers (integers stay integers;
    // unsigned ones beyond the signed range become reals), booleans, arrays and objects.
    // Texts stay texts: no date or data is guessed from them. JSON null has no
    // property-list form, so a value with a null anywhere in it answers nullopt.
    static std::optional<PlistValue> fromJSON(const nlohmann::json& json);

    friend bool operator==(const PlistValue& a, const PlistValue& b);

private:
    std::variant<std::string, int64_t, double, bool, NSDate, NSData, PlistArray, PlistDictionary> value_;
};

// A dictionary's value as JSON object (see PlistValue::toJSON).
nlohmann::json PlistDictionaryToJSON(const PlistDictionary& dictionary);
