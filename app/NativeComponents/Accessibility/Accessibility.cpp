/*
 * Answers the scripts' getInfo call with a map of accessibility settings. A table pairs each
 * script key with a pointer to the boolean member that holds its value, and getInfo walks that
 * table over one settings object taken at the start of the call. The module itself keeps no state
 * between calls.
 */
#include "app/NativeComponents/Accessibility/Accessibility.h"

#include "platform/uikit/UIAccessibility.h"

namespace {

struct AccessibilityEntry {
    const char* name;
    bool UIAccessibilitySettings::*setting;
};

// The names are the keys scripts read, so renaming one changes the result they see. A further
// setting needs only a row here, since getInfo has no per-setting code.
const AccessibilityEntry kAccessibilityEntries[] = {
    {"voiceOverRunning", &UIAccessibilitySettings::voiceOverRunning},
    {"assistiveTouchRunning", &UIAccessibilitySettings::assistiveTouchRunning},
    {"boldTextEnabled", &UIAccessibilitySettings::boldTextEnabled},
    {"closedCaptioningEnabled", &UIAccessibilitySettings::closedCaptioningEnabled},
    {"darkerSystemColorsEnabled", &UIAccessibilitySettings::darkerSystemColorsEnabled},
    {"grayscaleEnabled", &UIAccessibilitySettings::grayscaleEnabled},
    {"guidedAccessEnabled", &UIAccessibilitySettings::guidedAccessEnabled},
    {"invertColorsEnabled", &UIAccessibilitySettings::invertColorsEnabled},
    {"monoAudioEnabled", &UIAccessibilitySettings::monoAudioEnabled},
    {"reduceMotionEnabled", &UIAccessibilitySettings::reduceMotionEnabled},
    {"reduceTransparencyEnabled", &UIAccessibilitySettings::reduceTransparencyEnabled},
    {"shakeToUndoEnabled", &UIAccessibilitySettings::shakeToUndoEnabled},
    {"speakScreenEnabled", &UIAccessibilitySettings::speakScreenEnabled},
    {"speakSelectionEnabled", &UIAccessibilitySettings::speakSelectionEnabled},
    {"switchControlRunning", &UIAccessibilitySettings::switchControlRunning},
};

}  // namespace

void Accessibility::registerModule() {
    RCTRegisterModule<Accessibility>(kName);
}

void Accessibility::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("getInfo", &Accessibility::getInfo);
}

void Accessibility::getInfo(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    auto settings = UIAccessibilitySettings::current();
    ScriptValue info = ScriptValue::object();
    // The member pointer picks the field: the first row stores settings.voiceOverRunning under
    // "voiceOverRunning".
    for (const auto& entry : kAccessibilityEntries) info[entry.name] = settings.*entry.setting;
    resolve(info);
}
