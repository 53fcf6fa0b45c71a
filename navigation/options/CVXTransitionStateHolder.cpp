/*
 * Fills a flat transition description from a script map. Each field is assigned on every call, so
 * nothing from an earlier map survives. The "from" and "to" pairs go through mapFor, which lets a
 * missing nested map take the same default path as a missing number.
 */
#include "navigation/options/CVXTransitionStateHolder.h"

#include "navigation/options/CVXUtils.h"

namespace {

// Returns a reference either into `dict` or to a static empty map, which must be static to outlive
// the call.
const ScriptValue& mapFor(const ScriptValue& dict, std::string_view key) {
    static const ScriptValue empty = ScriptValue::object();
    const ScriptValue* map = script::dictionaryForKey(dict, key);
    return map ? *map : empty;
}

}  // namespace

void CVXTransitionStateHolder::mergeWith(const ScriptValue& dict) {
    springDamping = CVXUtils::getDoubleOrKey(dict, "springDamping", 0.85);
    springVelocity = CVXUtils::getDoubleOrKey(dict, "springVelocity", 0.8);
    startDelay = CVXUtils::getDoubleOrKey(dict, "startDelay", 0);
    duration = CVXUtils::getDoubleOrKey(dict, "duration", 1);
    // Without an "alpha" map both ends are 1, so there is no fade.
    startAlpha = CVXUtils::getDoubleOrKey(mapFor(dict, "alpha"), "from", 1);
    endAlpha = CVXUtils::getDoubleOrKey(mapFor(dict, "alpha"), "to", 1);
    interactivePop = CVXUtils::getBoolOrKey(dict, "interactivePop", false);
    startX = CVXUtils::getDoubleOrKey(mapFor(dict, "x"), "from", 0);
    endX = CVXUtils::getDoubleOrKey(mapFor(dict, "x"), "to", 0);
    startY = CVXUtils::getDoubleOrKey(mapFor(dict, "y"), "from", 0);
    endY = CVXUtils::getDoubleOrKey(mapFor(dict, "y"), "to", 0);
    fromId = script::stringForKey(dict, "fromId");
    toId = script::stringForKey(dict, "toId");
    auto interpolation = script::stringForKey(dict, "interpolation");
    if (interpolation == "accelerate")
        animationOptions = UIViewAnimationOptionCurveEaseIn;
    else if (interpolation == "decelerate")
        animationOptions = UIViewAnimationOptionCurveEaseOut;
    else
        animationOptions = 0;
}
