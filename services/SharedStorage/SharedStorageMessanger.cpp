#include "services/SharedStorage/SharedStorageMessanger.h"

#include "services/SharedStorage/StorageUtils.h"

void UDSharedStorageMessanger::writeUpdate(const VisitedKey& visitedKey, const SharedStorageEmit& emit) {
    if (visitedKey.storageId == ownStorageId_)
        return;
    std::string updateKey = visitedKey.updateKey();
    std::string value = StorageUtils::loggedValue(visitedKey.value);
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
    // One batch: another app cannot rewrite a message between its reading here and its
    // removal, which would delete the newer message unseen; and the removals are one write.
    persistence_->performBatch([&] {
        for (const auto& update : read()) {
            // The writer stores the value and its message together, so a message whose value
            // is no longer this app's value was overtaken (by this app's own write, or a
            // removal): it is not news, and is dropped unsent.
            bool current = persistence_->string(ownStorageId_ + "_" + update.key) == update.value;
            if (current)
                emit(update);
            persistence_->removeObject(update.updateKey());
            StorageUtils::log(
                std::string(current ? "Emitted update for: key: " : "Dropped stale update for: key: ") +
                update.key + " value: " + StorageUtils::loggedValue(update.value));
        }
    });
}
