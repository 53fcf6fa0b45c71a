#include "platform/foundation/PlatformSettings.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace {
std::mutex& settingsMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

PlatformSettings defaults() {
    PlatformSettings settings;
    const char* home = std::getenv("CVX_CONTAINER_ROOT");
    if (home && *home) {
        settings.containerRoot = home;
    } else {
        settings.containerRoot =
            (std::filesystem::temp_directory_path() / ("corvex-" + std::to_string(getuid()))).string();
    }
    return settings;
}

PlatformSettings& stored() {
    static auto* settings = new PlatformSettings(defaults());
    return *settings;
}
}  // namespace

PlatformSettings PlatformSettings::current() {
    std::lock_guard lock(settingsMutex());
    return stored();
}

void PlatformSettings::update(const std::function<void(PlatformSettings&)>& change) {
    std::lock_guard lock(settingsMutex());
    change(stored());
}

void PlatformSettings::reset() {
    std::lock_guard lock(settingsMutex());
    stored() = defaults();
}

std::string PlatformSettings::systemVersion() const {
    return std::to_string(systemVersionMajor) + "." + std::to_string(systemVersionMinor);
}

bool PlatformSettings::isVersionAtLeast(int major, int minor) const {
    return systemVersionMajor > major || (systemVersionMajor == major && systemVersionMinor >= minor);
}
