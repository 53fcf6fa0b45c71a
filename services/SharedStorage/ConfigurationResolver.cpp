#include "services/SharedStorage/ConfigurationResolver.h"

#include "services/SharedStorage/StorageUtils.h"

std::optional<Configuration> ConfigurationResolver::decode(const std::string& bytes) {
    NSErrorPtr error;
    auto decoded = decodeConfiguration(bytes, &error);
    if (!decoded)
        StorageUtils::log(configurationDecodingLogMessage(*error));
    return decoded;
}

std::optional<Configuration> ConfigurationResolver::resolve(const NSData& assetsConfiguration) {
    std::string assetText = assetsConfiguration.string();
    auto asset = decode(assetText);
    if (!asset)
        return std::nullopt;
    long stored = persistence_->integer(kConfigurationVersionKey);
    StorageUtils::log("Checking for configuration updates (current: " + std::to_string(stored) + ")");
    if (asset->version < stored) {
        auto storedText = persistence_->string(kSharedConfigurationKey);
        if (!storedText)
            return asset;
        StorageUtils::log("Found (current: " + std::to_string(asset->version) + ")");
        // Whatever another app (or anything else) left in the group: a stored text that
        // does not decode counts as absent.
        if (auto shared = decode(*storedText))
            return shared;
        return asset;
    }
    if (stored < asset->version) {
        // The asset decoded, so its bytes are valid UTF-8 and are stored as they are.
        persistence_->set(assetText, kSharedConfigurationKey);
        persistence_->setInt(static_cast<long>(asset->version), kConfigurationVersionKey);
        StorageUtils::log("Updated configuration with version: " + std::to_string(asset->version));
    }
    return asset;
}
