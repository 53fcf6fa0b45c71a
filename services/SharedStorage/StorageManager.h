#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "services/SharedStorage/InstalledAppsProvider.h"
#include "services/SharedStorage/SharedStorageConfiguration.h"
#include "services/SharedStorage/UserDefaultsStorage.h"
#include "services/SharedStorage/VisitedKey.h"
#include "services/SharedStorage/WriteCommand.h"

struct StorageResponse {
    std::optional<std::string> value;
    std::string storageId;
    friend bool operator==(const StorageResponse&, const StorageResponse&) = default;
};

using VisitedKeys = std::unordered_set<VisitedKey>;

// Reads and writes the apps' values in the shared suite and carries each write through
// the relation rules to the other apps' values. An operation that fails answers an empty
// result and sets *error (when error is not null) to an error of SharedStorageErrorDomain:
// every operation but isEnabled and updateConfiguration fails with libraryDisabled while
// the configuration disables the library, before it writes anything. Main thread only (no
// lock).
class StorageManager {
public:
    StorageManager(std::shared_ptr<Storage> storage, std::string ownStorageId,
                   std::shared_ptr<InstalledAppsProvider> installedAppsProvider, Configuration configuration)
        : storage_(std::move(storage)),
          ownStorageId_(std::move(ownStorageId)),
          installedAppsProvider_(std::move(installedAppsProvider)),
          configuration_(std::move(configuration)) {}

    // With a storage id, that app must be installed (appNotInstalled otherwise); without
    // one, the own value.
    std::optional<std::string> get(const std::string& key, const std::optional<std::string>& storageId,
                                   NSErrorPtr* error = nullptr);
    // The installed apps that hold a value for the key, in the configuration's order.
    std::vector<StorageResponse> getAll(const std::string& key, bool excludeCaller,
                                        NSErrorPtr* error = nullptr);
    // The other installed apps.
    std::vector<std::string> getInstalledApps(NSErrorPtr* error = nullptr);
    // Writes the own value (none removes it) and what the rules imply; answers the pairs
    // written. Forced, "->" targets are overwritten too.
    VisitedKeys set(const std::string& key, const std::optional<std::string>& value, bool force,
                    NSErrorPtr* error = nullptr);
    VisitedKeys remove(const std::string& key, NSErrorPtr* error = nullptr);
    // Writes the own value again, forced, to every app the rules reach.
    VisitedKeys forceUpdateRelatedApps(const std::string& key, NSErrorPtr* error = nullptr);

    bool isEnabled() const { return configuration_.isEnabled(); }
    void updateConfiguration(const Configuration& configuration) { configuration_ = configuration; }
    const std::string& ownStorageId() const { return ownStorageId_; }

private:
    bool checkEnabled(NSErrorPtr* error) const;
    std::set<std::string> noImplicationKeys() const;
    // The visited test is the walk's (WriteWalk); this is the rest: "=>" always writes, "->"
    // only into an empty value unless forced, "!" never.
    bool canWrite(const std::string& computedKey, StorageRelationType relation, bool force);

    std::shared_ptr<Storage> storage_;
    std::string ownStorageId_;
    std::shared_ptr<InstalledAppsProvider> installedAppsProvider_;
    Configuration configuration_;
    VisitedKeys visitedKeys_;
};
