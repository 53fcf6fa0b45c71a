/*
 * Builds the options from a script map, leaving absent or mistyped numbers empty so that the
 * getters in the header supply their defaults.
 */
#include "navigation/options/CVXSharedElementAnimationOptions.h"

namespace {

std::optional<double> number(const ScriptValue& map, std::string_view key) {
    const ScriptValue* entry = options_parse::entry(map, key);
    // Missing and null entries are passed over silently; only a wrong type is logged.
    if (!entry || entry->is_null())
        return std::nullopt;
    if (!entry->is_number()) {
        options_parse::logWrongType(key, "a number", *entry);
        return std::nullopt;
    }
    return entry->get<double>();
}

}  // namespace

std::shared_ptr<CVXSharedElementAnimationOptions> CVXSharedElementAnimationOptions::create(
    const ScriptValue* dict) {
    auto options = std::make_shared<CVXSharedElementAnimationOptions>();
    // Without a usable map the caller still gets an object, not a null pointer, and its duration()
    // is 0.7.
    if (!dict || !dict->is_object())
        return options;
    // The entry is copied whatever its type, so the options do not depend on the caller's map
    // staying alive.
    if (const ScriptValue* animations = options_parse::entry(*dict, "animations"))
        options->animations_ = std::make_shared<const ScriptValue>(*animations);
    options->duration_ = number(*dict, "duration");
    options->springDamping_ = number(*dict, "springDamping");
    options->springVelocity_ = number(*dict, "springVelocity");
    return options;
}
