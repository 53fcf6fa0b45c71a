/*
 * Finds the file behind a named data asset in a bundle's assets directory and reads it into an
 * NSDataAsset. The one-argument initWithName forwards to the other with the main bundle; that one
 * checks its input, asks dataAssetPath for a path and then loads the bytes. Each step that fails
 * ends in a null result.
 */
#include "platform/uikit/NSDataAsset.h"

#include <filesystem>
#include <optional>

#include "platform/foundation/NSPathUtilities.h"

namespace {
std::optional<std::string> dataAssetPath(const std::string& assets, const std::string& name) {
    std::error_code error;
    std::string exact = assets + "/" + name;
    // An exact match wins before the directory is scanned, so "data" is preferred to "data.json".
    if (std::filesystem::is_regular_file(exact, error))
        return exact;
    std::optional<std::string> found;
    // A directory that can't be opened gives an empty iteration through the error code, not an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(assets, error)) {
        std::string file = entry.path().filename().string();
        if (file.size() <= name.size() + 1 || file.compare(0, name.size(), name) != 0 ||
            file[name.size()] != '.')
            continue;
        // Just one extension may follow the name: for "data", "data.json" qualifies and
        // "data.tar.gz" doesn't.
        if (file.find('.', name.size() + 1) != std::string::npos || !entry.is_regular_file(error))
            continue;
        // Directory order is unspecified, so the smallest path is kept to make the choice
        // repeatable.
        if (!found || entry.path().string() < *found)
            found = entry.path().string();
    }
    return found;
}
}  // namespace

std::shared_ptr<NSDataAsset> NSDataAsset::initWithName(const std::string& name) {
    return initWithName(name, NSBundle::mainBundle());
}

std::shared_ptr<NSDataAsset> NSDataAsset::initWithName(const std::string& name, const NSBundlePtr& bundle) {
    if (!bundle || !isSafeFileName(name) || bundle->bundlePath().empty())
        return nullptr;
    auto path = dataAssetPath(bundle->bundlePath() + "/assets", name);
    if (!path)
        return nullptr;
    auto data = NSData::dataWithContentsOfFile(*path);
    if (!data)
        return nullptr;
    return std::make_shared<NSDataAsset>(name, std::move(*data));
}
