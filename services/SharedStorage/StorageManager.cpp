#include "services/SharedStorage/StorageManager.h"

#include <algorithm>

#include "services/SharedStorage/RulesParser.h"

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
    auto declared = installedAppsProvider_->getDeclaredApps();
    auto installed = installedAppsProvider_->getInstalledApps();
    set(key, ownStorageId_, value, StorageRelationType::mandatory, declared, installed, force);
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

void StorageManager::set(const std::string& key, const std::string& storageId,
                         const std::optional<std::string>& value, StorageRelationType relation,
                         const std::vector<std::string>& declaredStorageIds,
                         const std::vector<std::string>& installedStorageIds, bool force) {
    auto command = buildWriteCommandWithNextCommands(key, storageId, value, relation, declaredStorageIds);
    if (!canWrite(*command, force))
        return;
    storage_->write(command->computedKey(), value);
    visitedKeys_.insert(VisitedKey{key, storageId, value});
    if (noImplicationKeys().count(key))
        return;
    if (std::find(installedStorageIds.begin(), installedStorageIds.end(), storageId) ==
        installedStorageIds.end())
        return;
    // Depth first: everything a next command implies is written before the one after it.
    // The visited set ends every walk, cycles included: each write adds a pair, and there
    // are only so many apps.
    for (const auto& next : command->nextCommands) {
        set(next->key, next->storageId, next->val, next->relation, declaredStorageIds, installedStorageIds,
            force);
    }
}

WriteCommandPtr StorageManager::buildWriteCommandWithNextCommands(
    const std::string& key, const std::string& storageId, const std::optional<std::string>& value,
    StorageRelationType relation, const std::vector<std::string>& declaredStorageIds) {
    auto command = std::make_shared<WriteCommand>(key, storageId, value, relation);
    auto rules = RulesParser::splitRules(configuration_.rules);
    std::reverse(rules.begin(), rules.end());
    for (const auto& rule : rules) {
        auto group = RulesParser::combineWriteAndRule(*command, rule, declaredStorageIds);
        bool bringsNew = std::any_of(group.begin(), group.end(), [&](const WriteCommandPtr& implied) {
            return std::none_of(command->nextCommands.begin(), command->nextCommands.end(),
                                [&](const WriteCommandPtr& held) { return *held == *implied; });
        });
        if (bringsNew)
            command->addNextCommands(group);
    }
    return command;
}

bool StorageManager::canWrite(const WriteCommand& command, bool force) {
    if (visitedKeys_.count(VisitedKey{command.key, command.storageId, std::nullopt}))
        return false;
    switch (command.relation) {
        case StorageRelationType::mandatory:
            return true;
        case StorageRelationType::optional:
            return force || !storage_->read(command.computedKey());
        default:
            return false;
    }
}
