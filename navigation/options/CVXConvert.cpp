/*
 * Turns option strings and numbers from the script into platform and drawer enumeration values,
 * and into font weights. Each integer converter keeps a static table, built on its first call, and
 * hands it with a default to convert(), which leaves the matching to the runtime. UIFontWeight
 * does its own matching and logging, because the shared table type holds integers only.
 */
#include "navigation/options/CVXConvert.h"

#include <map>
#include <string>

#include "navigation/options/OptionsPlatform.h"
#include "platform/runtime/RCTConvert.h"
#include "platform/uikit/UIFont.h"

namespace {

using Table = std::map<std::string, long long>;

// Each answer is a table value or the default, all small numbers, so narrowing to long loses
// nothing even where long has 32 bits.
long convert(const char* typeName, const Table& table, long long defaultValue, const ScriptValue& value) {
    return static_cast<long>(RCTConvert::enumValue(typeName, table, defaultValue, value));
}

}  // namespace

long CVXConvert::UIModalPresentationStyle(const ScriptValue& value) {
    // The string "default" and a missing value differ: "default" answers -2, the automatic style,
    // while null or an unknown string falls back to 0, the same as "fullScreen".
    static const Table table{{"fullScreen", 0},
                             {"pageSheet", 1},
                             {"formSheet", 2},
                             {"currentContext", 3},
                             {"custom", 4},
                             {"overFullScreen", 5},
                             {"overCurrentContext", 6},
                             {"popover", 7},
                             {"none", -1},
                             {"default", defaultModalPresentationStyle()}};
    return convert("UIModalPresentationStyle", table, 0, value);
}

long CVXConvert::UIModalTransitionStyle(const ScriptValue& value) {
    static const Table table{
        {"coverVertical", 0}, {"flipHorizontal", 1}, {"crossDissolve", 2}, {"partialCurl", 3}};
    return convert("UIModalTransitionStyle", table, 0, value);
}

long CVXConvert::UIBarStyle(const ScriptValue& value) {
    static const Table table{{"default", 0}, {"black", 1}};
    return convert("UIBarStyle", table, 0, value);
}

long CVXConvert::UIBarButtonSystemItem(const ScriptValue& value) {
    // The fallback 0 is also the value of "done", so a caller can't tell an unknown name from a
    // real "done" by the result.
    static const Table table{{"done", 0},         {"cancel", 1},        {"edit", 2},       {"save", 3},
                             {"add", 4},          {"flexibleSpace", 5}, {"fixedSpace", 6}, {"compose", 7},
                             {"reply", 8},        {"action", 9},        {"organize", 10},  {"bookmarks", 11},
                             {"search", 12},      {"refresh", 13},      {"stop", 14},      {"camera", 15},
                             {"trash", 16},       {"play", 17},         {"pause", 18},     {"rewind", 19},
                             {"fastForward", 20}, {"undo", 21},         {"redo", 22}};
    return convert("UIBarButtonSystemItem", table, 0, value);
}

long CVXConvert::KXOpenDrawerGestureMode(const ScriptValue& value) {
    // The values are bit masks: 30 is 2 + 4 + 8 + 16, so "entireScreen" includes the bezel bit 8.
    // Numbers are matched whole, not bit by bit: 8 and 30 pass, while 2 answers the default 30.
    static const Table table{{"bezel", 8}, {"entireScreen", 30}};
    return convert("KXOpenDrawerGestureMode", table, 30, value);
}

long CVXConvert::AttachMode(const ScriptValue& value) {
    static const Table table{{"together", 0}, {"afterInitialTab", 1}, {"onSwitchToTab", 2}};
    return convert("AttachMode", table, 0, value);
}

long CVXConvert::SearchBarPlacement(const ScriptValue& value) {
    static const Table table{{"stacked", 0}, {"integrated", 1}};
    return convert("SearchBarPlacement", table, 0, value);
}

// Weights are not integers, so the runtime's rule is applied here to its float values.
double CVXConvert::UIFontWeight(const ScriptValue& value) {
    // Single precision on the platform; widening keeps the float's exact value.
    auto weight = [](double w) { return static_cast<double>(static_cast<float>(w)); };
    // The map sorts by name, so the names and weights listed in the error messages run
    // alphabetically from "black" to "ultraLight", not from light to heavy.
    static const std::map<std::string, double> table{{"ultraLight", weight(UIFontWeightUltraLight)},
                                                     {"thin", weight(UIFontWeightThin)},
                                                     {"light", weight(UIFontWeightLight)},
                                                     {"regular", weight(UIFontWeightRegular)},
                                                     {"medium", weight(UIFontWeightMedium)},
                                                     {"semibold", weight(UIFontWeightSemibold)},
                                                     {"bold", weight(UIFontWeightBold)},
                                                     {"heavy", weight(UIFontWeightHeavy)},
                                                     {"black", weight(UIFontWeightBlack)}};
    const double defaultValue = weight(UIFontWeightRegular);
    if (value.is_null())
        return defaultValue;
    if (value.is_number()) {
        double number = value.get<double>();
        // Weights are compared exactly with the widened floats: a single-precision 0.4 widens to
        // about 0.400000006, which the double 0.4 does not equal. Testing the default first
        // answers the regular weight before any message text is built.
        if (number == defaultValue)
            return defaultValue;
        std::string allowed;
        // One pass does both jobs: it looks for the weight and collects the allowed values, which
        // are used only if no entry matches.
        for (const auto& [name, w] : table) {
            if (number == w)
                return w;
            allowed += (allowed.empty() ? "" : ", ") + std::to_string(w);
        }
        options_platform::logError("Invalid UIFontWeight '" + value.dump() +
                                   "'. should be one of: " + allowed);
        return defaultValue;
    }
    if (value.is_string()) {
        // Names match exactly, including case: "semibold" is found, "semiBold" is not. An unknown
        // name is logged and then falls through to the default below.
        if (auto found = table.find(value.get_ref<const std::string&>()); found != table.end())
            return found->second;
        std::string names;
        for (const auto& [name, w] : table) names += (names.empty() ? "" : ", ") + name;
        options_platform::logError("Invalid UIFontWeight " + value.dump() + ". should be one of: " + names);
    }
    // Reached by unknown names, and by booleans, lists and maps, which answer the regular weight
    // without a log line.
    return defaultValue;
}
