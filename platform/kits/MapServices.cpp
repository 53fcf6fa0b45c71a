/*
 * Keeps the latest non-empty API key in a mutex-guarded process-wide slot until a registered reset
 * empties it.
 */
#include "platform/kits/MapServices.h"

#include <mutex>

#include "platform/foundation/PlatformStandIns.h"

namespace {

std::mutex mapServicesMutex;
std::optional<std::string>& mapServicesKey() {
    static auto* key = new std::optional<std::string>();
    return *key;
}

const bool mapServicesResets = (PlatformStandIns::registerReset([] {
                                    std::lock_guard lock(mapServicesMutex);
                                    mapServicesKey().reset();
                                }),
                                true);

}  // namespace

bool MapServices::provideAPIKey(const std::string& key) {
    // An empty key is refused before the slot is touched, so a key given earlier stays in force; a
    // non-empty one replaces it.
    if (key.empty())
        return false;
    std::lock_guard lock(mapServicesMutex);
    mapServicesKey() = key;
    return true;
}

std::optional<std::string> MapServices::APIKey() {
    std::lock_guard lock(mapServicesMutex);
    return mapServicesKey();
}
