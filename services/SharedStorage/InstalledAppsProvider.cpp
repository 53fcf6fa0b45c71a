/*
 * Finds out which configured apps are on the device by testing their URL schemes. The provider
 * maps storage ids to schemes and leaves the test to the verifier.
 */
#include "services/SharedStorage/InstalledAppsProvider.h"

#include "platform/foundation/NSURL.h"
#include "platform/uikit/UIApplication.h"
#include "services/SharedStorage/StorageUtils.h"

bool SchemeAppVerifierImp::isAppInstalled(const std::string& scheme) const {
    std::string url = scheme + "://test";
    if (!NSURL::URLWithString(url))
        return false;
    // iOS also answers false for an installed app whose scheme is not listed under
    // LSApplicationQueriesSchemes in Info.plist.
    return UIApplication::sharedApplication()->canOpenURL(url);
}

std::vector<std::string> SchemeInstalledAppsProvider::getInstalledApps() const {
    std::vector<std::string> installed;
    for (const auto& app : appIds_) {
        if (schemeVerifier_->isAppInstalled(app.scheme))
            installed.push_back(app.shared_storage_id);
    }
    return installed;
}

std::vector<std::string> SchemeInstalledAppsProvider::getDeclaredApps() const {
    std::vector<std::string> declared;
    for (const auto& app : appIds_) declared.push_back(app.shared_storage_id);
    return declared;
}

// The first entry with this id decides. An unknown id is logged and counts as not installed.
bool SchemeInstalledAppsProvider::isAppInstalled(const std::string& storageId) const {
    for (const auto& app : appIds_) {
        if (app.shared_storage_id == storageId)
            return schemeVerifier_->isAppInstalled(app.scheme);
    }
    StorageUtils::log("Trying to verify app: " + storageId + " but couldn't find a scheme matching the id");
    return false;
}
