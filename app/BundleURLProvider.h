#pragma once

#include <string>

#include "platform/foundation/NSURL.h"

// Finds the main script bundle of the app package for an entry-point name: the file
// <root>.jsbundle or <root>.js at the top of the package, else in assets/bundles. Null
// (and a log line) when the package has none.
class BundleURLProvider {
public:
    static NSURLPtr jsBundleURLForBundleRoot(const std::string& bundleRoot);
};
