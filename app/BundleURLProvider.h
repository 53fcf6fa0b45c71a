#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSURL.h"

// Finds the main script bundle of the app package for an entry-point name: the file
// <root>.jsbundle or <root>.js at the top of the package, else in assets/bundles. Null
// (and a log line) when the package has none.
class BundleURLProvider {
public:
    static NSURLPtr jsBundleURLForBundleRoot(const std::string& bundleRoot);
    // The bundle's path, without a log line when there is none.
    static std::optional<std::string> pathForBundleRoot(const std::string& bundleRoot);
    // The files looked for, in the order they are tried, relative to the package.
    static std::vector<std::string> searchedPaths(const std::string& bundleRoot);
};
