/*
 * Answers the scripts' colour scheme from a process-wide override, or from the application's
 * system style while that override is empty. The setter and the getter take the same lock, and the
 * getter returns a copy, so no reference to the shared string leaves it.
 */
#include "platform/runtime/RCTAppearance.h"

#include <mutex>

#include "platform/uikit/UIApplication.h"

RCT_EXPORT_MODULE(RCTAppearance);

namespace {
std::mutex appearanceMutex;
std::string& appearancePreference() {
    static auto* preference = new std::string();
    return *preference;
}
}  // namespace

void RCTOverrideAppearancePreference(const std::string& preference) {
    std::lock_guard lock(appearanceMutex);
    // "Dark" or "auto" is stored as an empty string, which getColorScheme() reads as no override.
    appearancePreference() = preference == "light" || preference == "dark" ? preference : std::string();
}

std::string RCTCurrentOverrideAppearancePreference() {
    std::lock_guard lock(appearanceMutex);
    return appearancePreference();
}

void RCTAppearance::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("getColorScheme", &RCTAppearance::getColorScheme);
}

std::string RCTAppearance::getColorScheme() {
    auto preference = RCTCurrentOverrideAppearancePreference();
    if (!preference.empty())
        return preference;
    auto style = UIApplication::sharedApplication()->systemUserInterfaceStyle();
    return style == UIUserInterfaceStyle::Dark ? "dark" : "light";
}
