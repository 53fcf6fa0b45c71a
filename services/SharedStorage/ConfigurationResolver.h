#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/NSData.h"
#include "services/SharedStorage/Persistence.h"
#include "services/SharedStorage/SharedStorageConfiguration.h"

// Chooses the configuration in force between the app's own asset and the one the apps
// stored in the shared suite: the newer version wins, the asset on a tie; an app with a
// newer asset stores it for the others.
class ConfigurationResolver {
public:
    static constexpr const char* kConfigurationVersionKey = "keyConfigurationVersion";
    static constexpr const char* kSharedConfigurationKey = "keySharedConfiguration";

    explicit ConfigurationResolver(std::shared_ptr<Persistence> persistence)
        : persistence_(std::move(persistence)) {}

    // None when the asset's own configuration does not decode.
    std::optional<Configuration> resolve(const NSData& assetsConfiguration);

private:
    std::optional<Configuration> decode(const std::string& bytes);

    std::shared_ptr<Persistence> persistence_;
};
