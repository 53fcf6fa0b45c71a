#include "navigation/options/Parsers.h"

#include <cmath>
#include <string>

#include "navigation/options/CVXConvert.h"
#include "navigation/options/OptionsPlatform.h"

namespace options_parse {

void logWrongType(std::string_view key, const char* expected, const ScriptValue& value) {
    options_platform::logWarning(describeEntry(key) + " should be " + expected + ", not " +
                                 script::typeName(value) + "; ignored");
}

void logUnknownKey(std::string_view key) {
    options_platform::logWarning(describeEntry(key) + " is not an option; ignored");
}

}  // namespace options_parse

using options_parse::logWrongType;

namespace {

bool isNumber(const ScriptValue& value) {
    return value.is_number() || value.is_boolean();
}

// The pattern shared by the plain parsers: the entry when it is null or of the accepted
// kind, else the absent variant (logged when an entry was there).
template <class Value, class Absent>
std::shared_ptr<Value> parseChecked(const ScriptValue* value, std::string_view key,
                                    bool (*accepts)(const ScriptValue&), const char* expected) {
    if (value && (value->is_null() || accepts(*value)))
        return std::make_shared<Value>(std::optional<ScriptValue>(std::in_place, *value));
    if (value)
        logWrongType(key, expected, *value);
    return sharedEmpty<Absent>();
}

}  // namespace

std::shared_ptr<Bool> BoolParser::read(const ScriptValue* entry, std::string_view key) {
    return parseChecked<Bool, NullBool>(entry, key, isNumber, "a boolean");
}

std::shared_ptr<Double> DoubleParser::read(const ScriptValue* entry, std::string_view key) {
    return parseChecked<Double, NullDouble>(entry, key, isNumber, "a number");
}

std::shared_ptr<Double> MeasureParser::read(const ScriptValue* entry, std::string_view key) {
    return parseChecked<Double, NullDouble>(
        entry, key, [](const ScriptValue& value) { return value.is_number(); }, "a number");
}

std::shared_ptr<IntNumber> IntNumberParser::read(const ScriptValue* entry, std::string_view key) {
    // Indices and counts: a negative or unrepresentable number is as wrong as a string.
    auto isUnsigned = [](const ScriptValue& value) {
        if (value.is_boolean() || value.is_number_unsigned())
            return true;
        if (value.is_number_integer())
            return value.get<long long>() >= 0;
        if (!value.is_number_float())
            return false;
        double number = value.get<double>();
        return number >= 0 && number < 1.8e19;
    };
    return parseChecked<IntNumber, NullIntNumber>(entry, key, isUnsigned, "an unsigned integer");
}

std::shared_ptr<Number> NumberParser::read(const ScriptValue* entry, std::string_view key) {
    return parseChecked<Number, NullNumber>(entry, key, isNumber, "a number");
}

std::shared_ptr<Text> TextParser::read(const ScriptValue* entry, std::string_view key) {
    return parseChecked<Text, NullText>(
        entry, key, [](const ScriptValue& value) { return value.is_string(); }, "a string");
}

std::shared_ptr<Text> EnumerationTextParser::read(const ScriptValue* entry, std::string_view key) {
    return parseChecked<Text, NullText>(
        entry, key, [](const ScriptValue& value) { return value.is_string() || value.is_number(); },
        "a string or a number");
}

std::shared_ptr<CVXDictionary> DictionaryParser::read(const ScriptValue* entry, std::string_view key) {
    return parseChecked<CVXDictionary, NullDictionary>(
        entry, key, [](const ScriptValue& value) { return value.is_object(); }, "a map");
}

std::shared_ptr<TimeInterval> TimeIntervalParser::read(const ScriptValue* entry, std::string_view key) {
    return parseChecked<TimeInterval, TimeInterval>(entry, key, isNumber, "a number of milliseconds");
}

std::shared_ptr<Color> ColorParser::read(const ScriptValue* entry, std::string_view key) {
    const ScriptValue* value = entry;
    if (!value)
        return sharedEmpty<NullColor>();
    if (value->is_string() && value->get_ref<const std::string&>() == "NoColor")
        return std::make_shared<NoColor>();
    return Color::withColor(options_platform::convertColor(*value));
}

std::shared_ptr<Image> ImageParser::read(const ScriptValue* entry, std::string_view key) {
    const ScriptValue* value = entry;
    if (!value)
        return sharedEmpty<NullImage>();
    if (auto system = script::stringForKey(*value, "system")) {
        if (CVXImageRef image = options_platform::systemImageNamed(*system))
            return Image::withValue(image);
        const ScriptValue* fallback = script::valueForKey(*value, "fallback");
        return Image::withValue(fallback ? options_platform::convertImage(*fallback) : nullptr);
    }
    return Image::withValue(options_platform::convertImage(*value));
}

std::shared_ptr<SideMenuOpenMode> SideMenuOpenGestureModeParser::read(const ScriptValue* entry,
                                                                      std::string_view key) {
    const ScriptValue* value = entry;
    if (!value)
        return sharedEmpty<SideMenuOpenMode>();
    return SideMenuOpenMode::withValue(ScriptValue(CVXConvert::KXOpenDrawerGestureMode(*value)));
}
