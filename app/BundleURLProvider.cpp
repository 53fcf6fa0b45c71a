/*
 * Looks up a script bundle by trying a fixed table of folder and extension pairs in the main
 * bundle. The lookup and the list of searched paths walk the same table, so an error message built
 * from the list matches what was tried.
 */
#include "app/BundleURLProvider.h"

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSLog.h"

namespace {

struct Place {
    const char* folder;
    const char* type;
};
// Order is priority: the first hit wins, so a top-level "js" file is preferred to a "jsbundle" in
// the subfolder.
constexpr Place kPlaces[] = {
    {"", "jsbundle"}, {"", "js"}, {"assets/bundles", "jsbundle"}, {"assets/bundles", "js"}};

}  // namespace

NSURLPtr BundleURLProvider::jsBundleURLForBundleRoot(const std::string& bundleRoot) {
    if (auto path = pathForBundleRoot(bundleRoot))
        return NSURL::fileURLWithPath(*path);
    NSLog("No script bundle named '%s' in the app package %s", bundleRoot.c_str(),
          NSBundle::mainBundle()->bundlePath().c_str());
    return nullptr;
}

std::optional<std::string> BundleURLProvider::pathForBundleRoot(const std::string& bundleRoot) {
    auto bundle = NSBundle::mainBundle();
    for (const auto& place : kPlaces) {
        if (auto path = bundle->pathForResource(bundleRoot, place.type, place.folder))
            return path;
    }
    return std::nullopt;
}

std::vector<std::string> BundleURLProvider::searchedPaths(const std::string& bundleRoot) {
    std::vector<std::string> paths;
    for (const auto& place : kPlaces) {
        // An empty folder adds no slash: "index" gives "index.jsbundle" for the first place and
        // "assets/bundles/index.jsbundle" for the third.
        std::string folder = *place.folder ? std::string(place.folder) + "/" : std::string();
        paths.push_back(folder + bundleRoot + "." + place.type);
    }
    return paths;
}
