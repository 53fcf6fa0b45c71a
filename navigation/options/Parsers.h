#pragma once

#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "navigation/options/OptionsParseContext.h"
#include "navigation/options/Param.h"
#include "platform/foundation/ScriptValue.h"

// Each parser reads one entry of an options map (the map may be anything; a non-map
// has no entries) and always answers a value object: the absent variant when the key
// is missing. A JSON null is a present entry. An entry of the wrong JSON type is
// logged and read as missing, so bad script input never reaches the readers.
//
// parse(map, key) looks the entry up; read(entry, key) takes it found already (null
// when missing), which is how the options classes, having matched their keys to the
// map's in one pass, call them.

// A list of option objects shared by reference between trees; null is "no list".
template <class T>
using OptionsList = std::shared_ptr<const std::vector<std::shared_ptr<T>>>;

namespace options_parse {
// The map's entry for the key, or nullptr.
inline const ScriptValue* entry(const ScriptValue& map, std::string_view key) {
    return script::valueForKey(map, key);
}
// Logs an entry that is not of the expected JSON type, naming the screen and the path to it
// (an empty key: the map being read).
void logWrongType(std::string_view key, const char* expected, const ScriptValue& value);
// The same, saying what was given in the caller's words.
void logRefused(std::string_view key, const char* expected, const std::string& given);
// Logs the keys of a map that no option reads.
void logUnknownKey(std::string_view key);
}  // namespace options_parse

// parse(map, key) for a parser class that defines read(entry, key).
template <class Parser, class V>
class EntryParser {
public:
    static std::shared_ptr<V> parse(const ScriptValue& map, std::string_view key) {
        return Parser::read(options_parse::entry(map, key), key);
    }
};

class BoolParser : public EntryParser<BoolParser, Bool> {
public:
    static std::shared_ptr<Bool> read(const ScriptValue* entry, std::string_view key);
};

class DoubleParser : public EntryParser<DoubleParser, Double> {
public:
    static std::shared_ptr<Double> read(const ScriptValue* entry, std::string_view key);
};

// A length or a speed: a boolean is no amount of either, so it is refused like a string.
class MeasureParser : public EntryParser<MeasureParser, Double> {
public:
    static std::shared_ptr<Double> read(const ScriptValue* entry, std::string_view key);
};

// An index: a whole number from 0 that an unsigned integer holds. Anything else, null
// included, is logged and read as missing, so it selects nothing.
class IntNumberParser : public EntryParser<IntNumberParser, IntNumber> {
public:
    static std::shared_ptr<IntNumber> read(const ScriptValue* entry, std::string_view key);
};

class NumberParser : public EntryParser<NumberParser, Number> {
public:
    static std::shared_ptr<Number> read(const ScriptValue* entry, std::string_view key);
};

// The name or the value of an enumeration option: a string or a number, handed as it is
// to the option's converter (CVXConvert), which checks a number against its table.
class EnumerationTextParser : public EntryParser<EnumerationTextParser, Text> {
public:
    static std::shared_ptr<Text> read(const ScriptValue* entry, std::string_view key);
};

class TextParser : public EntryParser<TextParser, Text> {
public:
    static std::shared_ptr<Text> read(const ScriptValue* entry, std::string_view key);
};

// A component id that selects something: a string. Null names nothing to select, so it
// is logged and read as missing instead of standing for "".
class IdentifierParser : public EntryParser<IdentifierParser, Text> {
public:
    static std::shared_ptr<Text> read(const ScriptValue* entry, std::string_view key);
};

class DictionaryParser : public EntryParser<DictionaryParser, CVXDictionary> {
public:
    static std::shared_ptr<CVXDictionary> read(const ScriptValue* entry, std::string_view key);
};

class ColorParser : public EntryParser<ColorParser, Color> {
public:
    // "NoColor" gives NoColor; other entries go through the runtime's colour conversion.
    static std::shared_ptr<Color> read(const ScriptValue* entry, std::string_view key);
};

class ImageParser : public EntryParser<ImageParser, Image> {
public:
    // A map with a "system" string names a system symbol (its "fallback" entry is used
    // when there is no such symbol); any other entry goes through the runtime's image
    // conversion.
    static std::shared_ptr<Image> read(const ScriptValue* entry, std::string_view key);
};

class TimeIntervalParser : public EntryParser<TimeIntervalParser, TimeInterval> {
public:
    static std::shared_ptr<TimeInterval> read(const ScriptValue* entry, std::string_view key);
};

class SideMenuOpenGestureModeParser : public EntryParser<SideMenuOpenGestureModeParser, SideMenuOpenMode> {
public:
    // The open-gesture converter's mask for the entry; an empty value when there is none.
    static std::shared_ptr<SideMenuOpenMode> read(const ScriptValue* entry, std::string_view key);
};

class EnumParser {
public:
    // Strings only; anything else gives the enumeration holding nothing.
    template <class E>
    static std::shared_ptr<E> parse(const ScriptValue& map, std::string_view key) {
        return read<E>(options_parse::entry(map, key), key);
    }
    template <class E>
    static std::shared_ptr<E> read(const ScriptValue* value, std::string_view key) {
        if (value && value->is_string())
            return std::make_shared<E>(std::optional<ScriptValue>(std::in_place, *value));
        if (value && !value->is_null())
            options_parse::logWrongType(key, "a string", *value);
        return sharedEmpty<E>();
    }
};

class OptionsArrayParser {
public:
    // One options object per element, built by T::create; no list when the key is
    // missing, null or not a list.
    template <class T>
    static OptionsList<T> parse(const ScriptValue& map, std::string_view key) {
        return read<T>(options_parse::entry(map, key), key);
    }
    template <class T>
    static OptionsList<T> read(const ScriptValue* value, std::string_view key) {
        if (!value || value->is_null())
            return nullptr;
        if (!value->is_array()) {
            options_parse::logWrongType(key, "a list", *value);
            return nullptr;
        }
        auto list = std::make_shared<std::vector<std::shared_ptr<T>>>();
        list->reserve(value->size());
        std::ptrdiff_t index = 0;
        for (const ScriptValue& element : *value) {
            options_parse::KeyScope scope(key, index++);
            list->push_back(T::create(element, {}));
        }
        return list;
    }
};

// The reader of a value type, for the field tables of the options classes.
template <class V>
using ParserFunction = std::shared_ptr<V> (*)(const ScriptValue* entry, std::string_view key);

template <class V>
constexpr ParserFunction<V> defaultParser() {
    if constexpr (std::is_base_of_v<Enum, V>)
        return &EnumParser::read<V>;
    else if constexpr (std::is_same_v<V, Bool>)
        return &BoolParser::read;
    else if constexpr (std::is_same_v<V, TimeInterval>)
        return &TimeIntervalParser::read;
    else if constexpr (std::is_same_v<V, Double>)
        return &DoubleParser::read;
    else if constexpr (std::is_same_v<V, IntNumber>)
        return &IntNumberParser::read;
    else if constexpr (std::is_same_v<V, SideMenuOpenMode>)
        return &SideMenuOpenGestureModeParser::read;
    else if constexpr (std::is_same_v<V, Number>)
        return &NumberParser::read;
    else if constexpr (std::is_same_v<V, Text>)
        return &TextParser::read;
    else if constexpr (std::is_same_v<V, CVXDictionary>)
        return &DictionaryParser::read;
    else if constexpr (std::is_same_v<V, Color>)
        return &ColorParser::read;
    else if constexpr (std::is_same_v<V, Image>)
        return &ImageParser::read;
    else
        static_assert(sizeof(V) == 0, "no parser for this value type; name one in the field table");
}
