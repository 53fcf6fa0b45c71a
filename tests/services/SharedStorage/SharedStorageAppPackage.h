#pragma once

#include <optional>
#include <string>

// An app package of the maker's: an Info.plist with its storage id and group, and the
// "SharedStorageConfig" data asset. A key or the asset left out (nullopt) is not written.
struct SharedStorageAppPackage {
    std::optional<std::string> storageId;
    std::optional<std::string> groupId = std::string("group.com.maker.shared");
    std::optional<std::string> configuration;

    // Writes the package into `folder` (made if missing); answers the folder.
    const std::string& writeTo(const std::string& folder) const;
};

// Apps A (scheme "appa"), B ("appb") and C ("appc"); A's writes of "color" go to B, the
// rules are the given JSON array.
std::string sharedStorageTestConfiguration(int version, const std::string& rules, bool enabled = true);
