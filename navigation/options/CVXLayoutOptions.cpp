/*
 * Turns the script's orientation setting, a string or a list of strings, into a bit mask, or asks
 * the application when the setting names no choice of its own.
 */
#include "navigation/options/CVXLayoutOptions.h"

#include "navigation/options/OptionsPlatform.h"

namespace {
constexpr unsigned long kPortrait = 2;
constexpr unsigned long kUpsideDown = 4;
// Both landscape sides together make 24, so kAll is 2 + 4 + 24 = 30.
constexpr unsigned long kLandscape = 8 | 16;
constexpr unsigned long kAll = kPortrait | kUpsideDown | kLandscape;
}  // namespace

unsigned long CVXLayoutOptions::supportedOrientations() const {
    if (!orientation || orientation->is_null() || *orientation == "default") {
        return options_platform::applicationSupportedOrientations();
    }
    // Declared outside the block below because list may point to it until the loop ends.
    ScriptValue single;
    const ScriptValue* list = orientation.get();
    if (orientation->is_string()) {
        single = ScriptValue::array({*orientation});
        list = &single;
    }
    if (!list->is_array())
        return options_platform::applicationSupportedOrientations();
    unsigned long mask = 0;
    for (const ScriptValue& element : *list) {
        if (!element.is_string())
            continue;
        const auto& name = element.get_ref<const std::string&>();
        // Wins at once, whatever else the list holds.
        if (name == "all")
            return kAll;
        if (name == "landscape")
            mask |= kLandscape;
        if (name == "portrait")
            mask |= kPortrait;
        if (name == "upsideDown")
            mask |= kUpsideDown;
    }
    // ["portrait", "landscape"] gives 2 | 24 = 26. Unknown names add no bits, so a list of only
    // those, or an empty one, gives 0.
    return mask;
}
