/*
 * Exports the app's branding values to the scripts as constants and lets them override the site
 * id. The override is kept in the user defaults, so it outlasts the process, and it is read when
 * the constants are built.
 */
#include "app/NativeComponents/BrandedApps/BrandedApps.h"

#include "app/InfoPlistReader.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/uikit/UIImage.h"

void BrandedApps::registerModule() {
    RCTRegisterModule<BrandedApps>(kName);
}

void BrandedApps::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("overrideMetaSiteId", &BrandedApps::overrideMetaSiteId);
}

ScriptValue BrandedApps::constantsToExport() {
    const auto& reader = InfoPlistReader::sharedInstance();
    auto msid = NSUserDefaults::standardUserDefaults()->stringForKey(kMetaSiteOverrideKey);
    // Only an absent override falls back to the packaged id; a stored empty string still wins.
    if (!msid)
        msid = reader.getMobileBrandedAppMetaSiteId();
    // Missing values become empty strings, so each key is present.
    return {{"msid", msid.value_or("")},
            {"googleClientId", reader.getMobileBrandedGoogleClientId().value_or("")},
            {"siteUrl", reader.getBrandedSiteUrl().value_or("")},
            {"iconUrl", reader.getBrandedIconUrl().value_or("")},
            {"iconAsset", UIImage::imageNamed(kLogoAsset) ? kLogoAsset : ""},
            {"color", reader.getBrandedColor().value_or("")}};
}

void BrandedApps::overrideMetaSiteId(std::optional<std::string> metaSiteId, RCTPromiseResolveBlock resolve,
                                     RCTPromiseRejectBlock reject) {
    auto defaults = NSUserDefaults::standardUserDefaults();
    // Calling without an id removes the override, which brings the packaged id back.
    if (metaSiteId)
        defaults->setObject(PlistValue(*metaSiteId), kMetaSiteOverrideKey);
    else
        defaults->removeObjectForKey(kMetaSiteOverrideKey);
    resolve("");
}
