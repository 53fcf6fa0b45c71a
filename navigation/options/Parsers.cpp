/*
 * Turns entries of a script's options map into value objects. A missing entry yields the shared
 * empty object of its class, and an entry that a parser's own type check refuses does the same
 * after a warning that names its path. An accepted entry is copied unconverted into a new object,
 * and the value class interprets it on reading; colours, images and the drawer gesture mode are
 * instead handed to a converter here.
 */
#include "navigation/options/Parsers.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "navigation/options/CVXConvert.h"
#include "navigation/options/OptionsPlatform.h"
#include "platform/foundation/ScriptNumber.h"

namespace options_parse {

void logWrongType(std::string_view key, const char* expected, const ScriptValue& value) {
    logRefused(key, expected, script::typeName(value));
}

void logRefused(std::string_view key, const char* expected, const std::string& given) {
    options_platform::logWarning(describeEntry(key) + " should be " + expected + ", not " + given +
                                 "; ignored");
}

void logUnknownKey(std::string_view key) {
    options_platform::logWarning(describeEntry(key) + " is not an option; ignored");
}

}  // namespace options_parse

using options_parse::logWrongType;

namespace {

// Booleans pass because the value classes read them as 0 and 1; the other way round, a Bool
// accepts a number and reads nonzero as true.
bool isNumber(const ScriptValue& value) {
    return value.is_number() || value.is_boolean();
}

// The pattern shared by the plain parsers: the entry when it is null or of the accepted
// kind, else the absent variant (logged when an entry was there).
template <class Value, class Absent>
std::shared_ptr<Value> parseChecked(const ScriptValue* value, std::string_view key,
                                    bool (*accepts)(const ScriptValue&), const char* expected) {
    // Null is stored and not treated as missing, so the new object has a value and can override
    // another tree's in a merge.
    if (value && (value->is_null() || accepts(*value)))
        return std::make_shared<Value>(std::optional<ScriptValue>(std::in_place, *value));
    if (value)
        logWrongType(key, expected, *value);
    return sharedEmpty<Absent>();
}

// Scripts send colours as ARGB numbers and use a few of them all over a tree; colours never
// change, so each thread hands out again the ones it made last.
CVXColorRef colorFromScript(const ScriptValue& value) {
    std::optional<std::uint32_t> argb;
    // Only whole numbers from 0 to 0xFFFFFFFF can serve as a cache key. Anything else, such as a
    // map, a fraction or a negative number, goes to the converter each time.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= 0xFFFFFFFFu)
        argb = static_cast<std::uint32_t>(value.get<std::uint64_t>());
    else if (value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
             value.get<std::int64_t>() <= 0xFFFFFFFF)
        argb = static_cast<std::uint32_t>(value.get<std::int64_t>());
    if (!argb)
        return options_platform::convertColor(value);
    struct Made {
        std::uint32_t argb = 0;
        CVXColorRef color;
    };
    thread_local std::array<Made, 16> recent;
    // Each number has one possible slot. Opaque red 0xFFFF0000 and opaque blue 0xFF0000FF both
    // fold to 15, so the later one replaces the earlier.
    Made& slot = recent[(*argb ^ (*argb >> 8) ^ (*argb >> 20)) % recent.size()];
    // The colour must be tested as well as the number: an unused slot holds argb 0 and would
    // otherwise answer nil for the number 0.
    if (slot.color && slot.argb == *argb)
        return slot.color;
    CVXColorRef color = options_platform::convertColor(value);
    // A failed conversion is not kept, so the next request for the same number asks the converter
    // again.
    if (color)
        slot = {*argb, color};
    return color;
}

// An image named by a file: its form is checked now, its file when the image is needed.
std::shared_ptr<Image> fileImage(const ScriptValue& value) {
    auto source = options_platform::imageSource(value);
    // Without a usable source the result is a new Image holding nothing, which counts as unset.
    return source ? Image::withValue(std::move(*source)) : Image::withValue(nullptr);
}

}  // namespace

std::shared_ptr<Bool> BoolParser::read(const ScriptValue* entry, std::string_view key) {
    return parseChecked<Bool, NullBool>(entry, key, isNumber, "a boolean");
}

std::shared_ptr<Double> DoubleParser::read(const ScriptValue* entry, std::string_view key) {
    return parseChecked<Double, NullDouble>(entry, key, isNumber, "a number");
}

std::shared_ptr<Double> MeasureParser::read(const ScriptValue* entry, std::string_view key) {
    // Booleans are refused here, unlike in DoubleParser, so true is not taken for a measure of 1.
    return parseChecked<Double, NullDouble>(
        entry, key, [](const ScriptValue& value) { return value.is_number(); }, "a number");
}

std::shared_ptr<IntNumber> IntNumberParser::read(const ScriptValue* entry, std::string_view key) {
    if (!entry)
        return sharedEmpty<NullIntNumber>();
    // An index picks one thing: null, a boolean or a fraction picks none, so each is as
    // wrong as a string rather than read as 0, 1 or its whole part.
    const bool whole = !entry->is_number_float() || std::trunc(entry->get<double>()) == entry->get<double>();
    if (!whole || !script::integerFromValue<unsigned long>(*entry)) {
        // "not number" would not say what is wrong with 1.7.
        const bool scalar = entry->is_number() || entry->is_boolean();
        // A number or boolean is shown by its value, so 1.7 is logged as "not 1.7"; other entries
        // are shown by their type.
        options_parse::logRefused(key, "a whole number from 0",
                                  scalar ? entry->dump() : std::string(script::typeName(*entry)));
        return sharedEmpty<NullIntNumber>();
    }
    return IntNumber::withValue(std::optional<ScriptValue>(std::in_place, *entry));
}

std::shared_ptr<Number> NumberParser::read(const ScriptValue* entry, std::string_view key) {
    return parseChecked<Number, NullNumber>(entry, key, isNumber, "a number");
}

std::shared_ptr<Text> TextParser::read(const ScriptValue* entry, std::string_view key) {
    return parseChecked<Text, NullText>(
        entry, key, [](const ScriptValue& value) { return value.is_string(); }, "a string");
}

std::shared_ptr<Text> IdentifierParser::read(const ScriptValue* entry, std::string_view key) {
    if (!entry)
        return sharedEmpty<NullText>();
    // Null is refused here, unlike in TextParser, so it cannot be stored and win a merge over a
    // real identifier.
    if (!entry->is_string()) {
        logWrongType(key, "a string", *entry);
        return sharedEmpty<NullText>();
    }
    return Text::withValue(std::optional<ScriptValue>(std::in_place, *entry));
}

std::shared_ptr<Text> EnumerationTextParser::read(const ScriptValue* entry, std::string_view key) {
    // A number is kept as a number: Text's get answers "" for it and withDefault the default, so
    // it has to be read through objectWithDefault.
    return parseChecked<Text, NullText>(
        entry, key, [](const ScriptValue& value) { return value.is_string() || value.is_number(); },
        "a string or a number");
}

std::shared_ptr<CVXDictionary> DictionaryParser::read(const ScriptValue* entry, std::string_view key) {
    return parseChecked<CVXDictionary, NullDictionary>(
        entry, key, [](const ScriptValue& value) { return value.is_object(); }, "a map");
}

std::shared_ptr<TimeInterval> TimeIntervalParser::read(const ScriptValue* entry, std::string_view key) {
    // The number is stored in milliseconds; TimeInterval converts and limits it on reading. The
    // class serves as its own absent variant.
    return parseChecked<TimeInterval, TimeInterval>(entry, key, isNumber, "a number of milliseconds");
}

std::shared_ptr<Color> ColorParser::read(const ScriptValue* entry, std::string_view key) {
    const ScriptValue* value = entry;
    if (!value)
        return sharedEmpty<NullColor>();
    // NoColor reports a value although its colour is nil, so it can override an inherited colour.
    // An empty Color could not.
    if (value->is_string() && value->get_ref<const std::string&>() == "NoColor")
        return std::make_shared<NoColor>();
    // Null, or a value the converter cannot read, leaves a Color holding nil. That counts as
    // unset, so a null colour does not win merges as a null number does.
    return Color::withColor(colorFromScript(*value));
}

std::shared_ptr<Image> ImageParser::read(const ScriptValue* entry, std::string_view key) {
    const ScriptValue* value = entry;
    if (!value)
        return sharedEmpty<NullImage>();
    // A system symbol comes first and is looked up at once. If the platform has none of that name,
    // the fallback entry is read as a file image; without a fallback the option is unset. A value
    // without a "system" string is itself taken as the file.
    if (auto system = script::stringForKey(*value, "system")) {
        if (CVXImageRef image = options_platform::systemImageNamed(*system))
            return Image::withValue(image);
        const ScriptValue* fallback = script::valueForKey(*value, "fallback");
        return fallback ? fileImage(*fallback) : Image::withValue(nullptr);
    }
    return fileImage(*value);
}

std::shared_ptr<SideMenuOpenMode> SideMenuOpenGestureModeParser::read(const ScriptValue* entry,
                                                                      std::string_view key) {
    const ScriptValue* value = entry;
    if (!value)
        return sharedEmpty<SideMenuOpenMode>();
    // What is stored is the converter's result, not the script's own value. Every entry present,
    // null included, goes to the converter, and no type warning is logged here.
    return SideMenuOpenMode::withValue(ScriptValue(CVXConvert::KXOpenDrawerGestureMode(*value)));
}
