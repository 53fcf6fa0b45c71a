#include "platform/kits/MapServices.h"

#include <mutex>

namespace {

std::mutex mapServicesMutex;
std::optional<std::string>& mapServicesKey() {
    static auto* key = new std::optional<std::string>();
    return *key;
}

}  // namespace

bool MapServices::provideAPIKey(const std::string& key) {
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
