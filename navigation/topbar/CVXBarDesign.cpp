/*
 * Decides whether the version 26 bar rules apply, from the platform version and an Info.plist flag
 * that is read once and cached under a mutex.
 */
#include "navigation/topbar/CVXBarDesign.h"

#include <mutex>
#include <optional>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/PlatformSettings.h"

namespace {

std::mutex& cacheMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<bool>& cachedValue() {
    static std::optional<bool> value;
    return value;
}

}  // namespace

bool CVXDesignRequiresCompatibility() {
    std::lock_guard lock(cacheMutex());
    auto& value = cachedValue();
    // An absent bundle or key is cached as false as well, so the lookup is not repeated.
    if (!value) {
        auto bundle = NSBundle::mainBundle();
        value = bundle ? bundle->boolForInfoDictionaryKey("UIDesignRequiresCompatibility").value_or(false)
                       : false;
    }
    return *value;
}

bool CVXIsPlatformVersion26OrLater() {
    return PlatformSettings::current().isVersionAtLeast(26);
}

bool CVXUsesVersion26BarRules() {
    // Below version 26 the short circuit skips the bundle lookup.
    return CVXIsPlatformVersion26OrLater() && !CVXDesignRequiresCompatibility();
}

void CVXResetDesignRequiresCompatibilityForTesting() {
    std::lock_guard lock(cacheMutex());
    cachedValue().reset();
}
