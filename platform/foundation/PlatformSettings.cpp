/*
 * Keeps one process-wide settings value behind one mutex: current() copies it out, update()
 * changes it in place, and reset() builds it anew from the member defaults and the environment.
 * The mutex is not recursive and is held while a change function runs, so that function must not
 * call current(), read(), update() or reset().
 */
#include "platform/foundation/PlatformSettings.h"

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace {
PlatformSettings defaults() {
    PlatformSettings settings;
    const char* home = std::getenv("CVX_CONTAINER_ROOT");
    // An empty variable counts as unset. The fallback carries the user id, so user 501 gets
    // "corvex-501" in the temporary folder.
    if (home && *home) {
        settings.containerRoot = home;
    } else {
        settings.containerRoot =
            (std::filesystem::temp_directory_path() / ("corvex-" + std::to_string(getuid()))).string();
    }
    return settings;
}

}  // namespace

std::mutex& PlatformSettings::mutex() {
    // Never deleted, so code that runs during static destruction can still lock it.
    static auto* mutex = new std::mutex;
    return *mutex;
}

PlatformSettings& PlatformSettings::stored() {
    static auto* settings = new PlatformSettings(defaults());
    return *settings;
}

PlatformSettings PlatformSettings::current() {
    std::lock_guard lock(mutex());
    return stored();
}

void PlatformSettings::update(const std::function<void(PlatformSettings&)>& change) {
    std::lock_guard lock(mutex());
    change(stored());
}

void PlatformSettings::reset() {
    std::lock_guard lock(mutex());
    stored() = defaults();
}

std::string PlatformSettings::systemVersion() const {
    return std::to_string(systemVersionMajor) + "." + std::to_string(systemVersionMinor);
}

// The minor number counts only when the majors are equal: 18.0 is at least 17.5, but not at least
// 18.1.
bool PlatformSettings::isVersionAtLeast(int major, int minor) const {
    return systemVersionMajor > major || (systemVersionMajor == major && systemVersionMinor >= minor);
}
