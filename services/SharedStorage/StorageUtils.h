#pragma once

#include <optional>
#include <string>

#include "platform/foundation/NSData.h"

// The shared storage's log and its configuration asset.
namespace StorageUtils {

inline constexpr const char* kConfigDataAssetName = "SharedStorageConfig";

// The bytes of the app package's "SharedStorageConfig" data asset; logs and answers none
// when the package has no such asset.
std::optional<NSData> getAssetsConfiguration();

// "<local date and time with milliseconds> [SharedStorage]: <message>", one line on the
// standard output (the apps sharing storage read each other's lines in one console).
void log(const std::string& message);

// A value as log lines show it: "undefined" for none; a long text is cut, with its length,
// so that one large value does not flood the console.
std::string loggedValue(const std::optional<std::string>& value);

}  // namespace StorageUtils
