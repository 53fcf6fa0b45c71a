/*
 * Reads and writes the apps' values in one shared storage, refusing with an error while the
 * library is disabled. All changes go through set(): remove() passes it no value, and
 * forceUpdateRelatedApps() passes this app's own value with force on. set() gives a WriteWalk two
 * callbacks, one that asks canWrite and one that stores, and collects what was written in
 * visitedKeys_ for the caller.
 */
#include "services/SharedStorage/StorageManager.h"

#include <algorithm>

#include "services/SharedStorage/WriteWalk.h"

namespace {
// UDSharedStorageMessanger::readUpdates builds the same "id_key" text itself, so the format must
// change in both places.
std::string valueKey(const std::string& storageId, const std::string& key) {
    return storageId + "_" + key;
}
}  // namespace

bool StorageManager::checkEnabled(NSErrorPtr* error) const {
    if (isEnabled())
        return true;
    if (error)
        *error = sharedStorageLibraryDisabledError();
    return false;
}

std::optional<std::string> StorageManager::get(const std::string& key,
                                               const std::optional<std::string>& storageId,
                                               NSErrorPtr* error) {
    if (!checkEnabled(error))
        return std::nullopt;
    // This app's own value needs no installed check. An empty result with no error set means that
    // nothing is stored.
    if (!storageId)
        return storage_->read(valueKey(ownStorageId_, key));
    if (!installedAppsProvider_->isAppInstalled(*storageId)) {
        if (error)
            *error = sharedStorageAppNotInstalledError(*storageId);
        return std::nullopt;
    }
    return storage_->read(valueKey(*storageId, key));
}

std::vector<StorageResponse> StorageManager::getAll(const std::string& key, bool excludeCaller,
                                                    NSErrorPtr* error) {
    std::vector<StorageResponse> responses;
    if (!checkEnabled(error))
        return responses;
    for (const auto& storageId : installedAppsProvider_->getInstalledApps()) {
        auto value = storage_->read(valueKey(storageId, key));
        if (!value || (excludeCaller && storageId == ownStorageId_))
            continue;
        responses.push_back({std::move(value), storageId});
    }
    return responses;
}

std::vector<std::string> StorageManager::getInstalledApps(NSErrorPtr* error) {
    if (!checkEnabled(error))
        return {};
    auto installed = installedAppsProvider_->getInstalledApps();
    std::erase(installed, ownStorageId_);
    return installed;
}

VisitedKeys StorageManager::set(const std::string& key, const std::optional<std::string>& value, bool force,
                                NSErrorPtr* error) {
    // Cleared before the check, so a disabled call returns an empty set and not the previous
    // call's entries.
    visitedKeys_.clear();
    if (!checkEnabled(error))
        return visitedKeys_;
    // A key of a "!" rule stays where it is written.
    bool propagates = !noImplicationKeys().count(key);
    WriteWalk walk(
        key, configuration_.rules, installedAppsProvider_->getDeclaredApps(),
        installedAppsProvider_->getInstalledApps(), propagates,
        [&](const std::string& storageId, StorageRelationType relation) {
            // Storage is read when the walk asks, so the answer takes in writes already made by
            // this walk.
            return canWrite(valueKey(storageId, key), relation, force);
        },
        [&](const std::string& storageId) {
            storage_->write(valueKey(storageId, key), value);
            visitedKeys_.insert(VisitedKey{key, storageId, value});
        });
    // Starting as mandatory lets this app overwrite its own value; canWrite would refuse optional
    // where a value exists, unless forced.
    walk.run(ownStorageId_, StorageRelationType::mandatory);
    return visitedKeys_;
}

// Without force, an app related by an optional rule keeps its value, since canWrite passes only
// apps that have none.
VisitedKeys StorageManager::remove(const std::string& key, NSErrorPtr* error) {
    return set(key, std::nullopt, false, error);
}

VisitedKeys StorageManager::forceUpdateRelatedApps(const std::string& key, NSErrorPtr* error) {
    // With no own value, the forced set carries the absence on to related apps.
    auto own = storage_->read(valueKey(ownStorageId_, key));
    return set(key, own, true, error);
}

// Only the key of a "!" rule counts; its app1 and app2 are not consulted.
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
        // Mutual relations are refused too, so the walk has to ask with the one-way form.
        default:
            return false;
    }
}
