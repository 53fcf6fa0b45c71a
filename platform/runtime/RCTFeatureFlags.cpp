/*
 * Keeps a process-wide table of named switches, with one mutex guarding every access to it.
 * bridgelessOverrides only builds a set of values; they take effect once passed to applyOverrides.
 */
#include "platform/runtime/RCTFeatureFlags.h"

#include <mutex>

namespace {

std::mutex& flagsMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

// Callers must hold flagsMutex() for as long as they use the reference.
std::map<std::string, bool>& flags() {
    static auto* map = new std::map<std::string, bool>;
    return *map;
}

}  // namespace

void RCTFeatureFlags::setEnabled(const std::string& name, bool enabled) {
    std::lock_guard lock(flagsMutex());
    flags()[name] = enabled;
}

bool RCTFeatureFlags::isEnabled(const std::string& name) {
    std::lock_guard lock(flagsMutex());
    // Looking up with find keeps a query from adding the name; an unset flag reads as false.
    auto found = flags().find(name);
    return found != flags().end() && found->second;
}

void RCTFeatureFlags::applyOverrides(const std::map<std::string, bool>& overrides) {
    std::lock_guard lock(flagsMutex());
    // One lock spans the loop, so readers never see half the overrides.
    for (auto& [name, enabled] : overrides) flags()[name] = enabled;
}

std::map<std::string, bool> RCTFeatureFlags::bridgelessOverrides() {
    return {{RCTFeatureBridgeless, true},
            {RCTFeatureNewArchitecture, true},
            {RCTFeatureTurboModuleInterop, true},
            {RCTFeatureTurboModuleInteropBridgeProxy, true}};
}

std::map<std::string, bool> RCTFeatureFlags::all() {
    std::lock_guard lock(flagsMutex());
    return flags();
}

void RCTFeatureFlags::reset() {
    std::lock_guard lock(flagsMutex());
    flags().clear();
}
