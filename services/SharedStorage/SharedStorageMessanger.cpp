#include "services/SharedStorage/SharedStorageMessanger.h"

#include "services/SharedStorage/StorageUtils.h"

void UDSharedStorageMessanger::writeUpdate(const VisitedKey& visitedKey, const SharedStorageEmit& emit) {
    if (visitedKey.storageId == ownStorageId_)
        return;
    std::string updateKey = visitedKey.updateKey();
    std::string value = visitedKey.value.value_or("undefined");
    StorageUtils::log("Writing update for storageId: " + visitedKey.storageId + " key: " + visitedKey.key +
                      " value: " + value + " (" + updateKey + "=" + value + ")");
    persistence_->set(visitedKey.value, updateKey);
}

std::vector<VisitedKey> UDSharedStorageMessanger::read() {
    std::vector<VisitedKey> updates;
    for (const auto& [entryKey, entryValue] : persistence_->dictionaryRepresentation()) {
        std::optional<std::string> value;
        if (const auto* text = entryValue.string())
            value = *text;
        auto update = VisitedKey::deserializeUpdate(entryKey, value);
        if (update && update->storageId == ownStorageId_)
            updates.push_back(std::move(*update));
    }
    return updates;
}

void UDSharedStorageMessanger::readUpdates(const SharedStorageEmit& emit) {
    StorageUtils::log("Fetching updates!");
    for (const auto& update : read()) {
        emit(update);
        persistence_->removeObject(update.updateKey());
        StorageUtils::log("Emitted update for: key: " + update.key +
                          " value: " + update.value.value_or("undefined"));
    }
}
