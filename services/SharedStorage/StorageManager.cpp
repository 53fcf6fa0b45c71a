#include "services/SharedStorage/StorageManager.h"

#include <algorithm>

#include "services/SharedStorage/WriteWalk.h"

namespace {
std::string valueKey(const std::string& storageId, const std::string& key) {
    return storageId + "_" + key;
}
}  // namespace

void StorageManager::checkEnabled() const {
    if (!isEnabled())
        throw SharedStorageError::libraryDisabled();
}

std::optional<std::string> StorageManager::get(const std::string& key,
                                               const std::optional<std::string>& storageId) {
    checkEnabled();
    if (!storageId)
        return storage_->read(valueKey(ownStorageId_, key));
    if (!installedAppsProvider_->isAppInstalled(*storageId))
        throw SharedStorageError::appNotInstalled(*storageId);
    return storage_->read(valueKey(*storageId, key));
}

std::vector<StorageResponse> StorageManager::getAll(const std::string& key, bool excludeCaller) {
    checkEnabled();
    std::vector<StorageResponse> responses;
    for (const auto& storageId : installedAppsProvider_->getInstalledApps()) {
        auto value = storage_->read(valueKey(storageId, key));
        if (!value || (excludeCaller && storageId == ownStorageId_))
            continue;
        responses.push_back({std::move(value), storageId});
    }
    return responses;
}

std::vector<std::string> StorageManager::getInstalledApps() {
    checkEnabled();
    auto installed = installedAppsProvider_->getInstalledApps();
    std::erase(installed, ownStorageId_);
    return installed;
}

VisitedKeys StorageManager::set(const std::string& key, const std::optional<std::string>& value, bool force) {
    checkEnabled();
    visitedKeys_.clear();
    // A key of a "!" rule stays where it is written.
    bool propagates = !noImplicationKeys().count(key);
    WriteWalk walk(
        key, configuration_.rules, installedAppsProvider_->getDeclaredApps(),
        installedAppsProvider_->getInstalledApps(), propagates,
        [&](const std::string& storageId, StorageRelationType relation) {
            return canWrite(valueKey(storageId, key), relation, force);
        },
        [&](const std::string& storageId) {
            storage_->write(valueKey(storageId, key), value);
            visitedKeys_.insert(VisitedKey{key, storageId, value});
        });
    walk.run(ownStorageId_, StorageRelationType::mandatory);
    return visitedKeys_;
}

VisitedKeys StorageManager::remove(const std::string& key) {
    return set(key, std::nullopt, false);
}

VisitedKeys StorageManager::forceUpdateRelatedApps(const std::string& key) {
    auto own = storage_->read(valueKey(ownStorageId_, key));
    return set(key, own, true);
}

std::set<std::string> StorageManager::noImplicationKeys() const {
    std::set<std::string> keys;
    for (const auto& rule : configuration_.rules) {
        if (rule.relation == StorageRelationType::noImplication)
            keys.insert(rule.key);
    }
    return keys;
}

bool StorageManager::canWrite(const std::string& computedKey, StorageRelationType relation, bool force) {
    switch (relation) {
        case StorageRelationType::mandatory:
            return true;
        case StorageRelationType::optional:
            return force || !storage_->read(computedKey);
        default:
            return false;
    }
}
