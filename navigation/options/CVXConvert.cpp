#include "navigation/options/CVXConvert.h"

#include <sstream>

#include "navigation/options/OptionsPlatform.h"
#include "platform/uikit/UIFont.h"

namespace options_convert {

namespace {

template <class V>
V convertWith(const EnumTable<V>& table, const ScriptValue& value) {
    if (value.is_null())
        return table.defaultValue;
    if (value.is_number() || value.is_boolean()) {
        double number = value.is_boolean() ? (value.get<bool>() ? 1 : 0) : value.get<double>();
        if (number == static_cast<double>(table.defaultValue))
            return table.defaultValue;
        for (const auto& [name, entry] : table.entries) {
            if (number == static_cast<double>(entry))
                return entry;
        }
        std::ostringstream message;
        message << "Invalid " << table.typeName << " '" << value.dump() << "'. should be one of: (";
        for (size_t i = 0; i < table.entries.size(); ++i) {
            message << (i ? ", " : "") << table.entries[i].second;
        }
        message << ")";
        options_platform::logError(message.str());
        return table.defaultValue;
    }
    if (value.is_string()) {
        const auto& string = value.get_ref<const std::string&>();
        for (const auto& [name, entry] : table.entries) {
            if (name == string)
                return entry;
        }
        return table.defaultValue;
    }
    options_platform::logError(std::string("Invalid ") + table.typeName + ": expected a string, got " +
                               script::typeName(value));
    return table.defaultValue;
}

}  // namespace

long convert(const EnumTable<long>& table, const ScriptValue& value) {
    return convertWith(table, value);
}
double convert(const EnumTable<double>& table, const ScriptValue& value) {
    return convertWith(table, value);
}

const EnumTable<long>& attachModeTable() {
    static const EnumTable<long> table{
        "AttachMode", {{"together", 0}, {"afterInitialTab", 1}, {"onSwitchToTab", 2}}, 0};
    return table;
}

const EnumTable<long>& searchBarPlacementTable() {
    static const EnumTable<long> table{"SearchBarPlacement", {{"stacked", 0}, {"integrated", 1}}, 0};
    return table;
}

}  // namespace options_convert

using options_convert::convert;
using options_convert::EnumTable;

long CVXConvert::UIModalPresentationStyle(const ScriptValue& value) {
    static const EnumTable<long> table{"UIModalPresentationStyle",
                                       {{"fullScreen", 0},
                                        {"pageSheet", 1},
                                        {"formSheet", 2},
                                        {"currentContext", 3},
                                        {"custom", 4},
                                        {"overFullScreen", 5},
                                        {"overCurrentContext", 6},
                                        {"popover", 7},
                                        {"none", -1},
                                        {"default", defaultModalPresentationStyle()}},
                                       0};
    return convert(table, value);
}

long CVXConvert::UIModalTransitionStyle(const ScriptValue& value) {
    static const EnumTable<long> table{
        "UIModalTransitionStyle",
        {{"coverVertical", 0}, {"flipHorizontal", 1}, {"crossDissolve", 2}, {"partialCurl", 3}},
        0};
    return convert(table, value);
}

long CVXConvert::UIBarStyle(const ScriptValue& value) {
    static const EnumTable<long> table{"UIBarStyle", {{"default", 0}, {"black", 1}}, 0};
    return convert(table, value);
}

long CVXConvert::UIBarButtonSystemItem(const ScriptValue& value) {
    static const EnumTable<long> table{
        "UIBarButtonSystemItem",
        {{"done", 0},          {"cancel", 1},     {"edit", 2},    {"save", 3},     {"add", 4},
         {"flexibleSpace", 5}, {"fixedSpace", 6}, {"compose", 7}, {"reply", 8},    {"action", 9},
         {"organize", 10},     {"bookmarks", 11}, {"search", 12}, {"refresh", 13}, {"stop", 14},
         {"camera", 15},       {"trash", 16},     {"play", 17},   {"pause", 18},   {"rewind", 19},
         {"fastForward", 20},  {"undo", 21},      {"redo", 22}},
        0};
    return convert(table, value);
}

double CVXConvert::UIFontWeight(const ScriptValue& value) {
    // Weights are single-precision on the platform; widening keeps the exact float value.
    auto weight = [](double w) { return static_cast<double>(static_cast<float>(w)); };
    static const EnumTable<double> table{"UIFontWeight",
                                         {{"ultraLight", weight(UIFontWeightUltraLight)},
                                          {"thin", weight(UIFontWeightThin)},
                                          {"light", weight(UIFontWeightLight)},
                                          {"regular", weight(UIFontWeightRegular)},
                                          {"medium", weight(UIFontWeightMedium)},
                                          {"semibold", weight(UIFontWeightSemibold)},
                                          {"bold", weight(UIFontWeightBold)},
                                          {"heavy", weight(UIFontWeightHeavy)},
                                          {"black", weight(UIFontWeightBlack)}},
                                         weight(UIFontWeightRegular)};
    return convert(table, value);
}

long CVXConvert::KXOpenDrawerGestureMode(const ScriptValue& value) {
    static const EnumTable<long> table{"KXOpenDrawerGestureMode", {{"bezel", 8}, {"entireScreen", 30}}, 30};
    return convert(table, value);
}
