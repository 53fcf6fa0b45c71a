#pragma once

#include <optional>
#include <string>

#include "platform/runtime/RCTBridgeModule.h"

// "BrandedApps": the branded build's values as constants ("msid", "googleClientId",
// "siteUrl", "iconUrl", "iconAsset", "color"; the empty text where the build has none),
// and an override of the site id that takes effect at the next load of the scripts.
// Runs on its own queue.
class BrandedApps : public RCTBridgeModule {
public:
    static constexpr const char* kName = "BrandedApps";
    static constexpr const char* kMetaSiteOverrideKey = "metaSiteOverride";
    static constexpr const char* kLogoAsset = "BrandedLogo";
    static void registerModule();

    void exportMethods(RCTMethodExporter& exporter) override;
    ScriptValue constantsToExport() override;
    // Stores the site id for the next set-up (null removes it); resolves the empty text.
    void overrideMetaSiteId(std::optional<std::string> metaSiteId, RCTPromiseResolveBlock resolve,
                            RCTPromiseRejectBlock reject);
};
