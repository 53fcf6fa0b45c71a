#pragma once

#include <memory>
#include <optional>
#include <string>

// The one place the application shell reads the per-build settings of the main bundle's
// Info.plist. Keys that come in a development and a production variant hold a
// dictionary with "dev" and "prod"; a build whose bundle identifier ends in ".dev" reads
// "dev", any other "prod". Values are read at each call. Any thread.
class InfoPlistReader {
public:
    // The main bundle's: made once for each, from its identifier.
    static InfoPlistReader& sharedInstance();
    explicit InfoPlistReader(bool isDev) : isDev_(isDev) {}
    // YES for a bundle identifier ending in ".dev".
    static bool isDevBundleIdentifier(const std::optional<std::string>& bundleIdentifier);

    bool isDev() const { return isDev_; }

    std::optional<std::string> getGoogleMapsAPIKey() const {
        return getDevProdDictionaryValueForKey("GoogleMapsKey");
    }
    std::optional<std::string> getRequestHeaderVersionName() const {
        return getDevProdDictionaryValueForKey("RequestHeaderVersionName");
    }
    std::optional<std::string> getMobileAppType() const { return getStringValueForKey("MobileAppType"); }
    std::optional<std::string> getMobileBrandedAppId() const {
        return getStringValueForKey("MobileBrandedAppId");
    }
    std::optional<std::string> getMobileBrandedAppMetaSiteId() const {
        return getStringValueForKey("MetaSiteId");
    }
    std::optional<std::string> getMobileBrandedGoogleClientId() const {
        return getStringValueForKey("BrandedGoogleClientId");
    }
    std::optional<std::string> getBrandedSiteUrl() const { return getStringValueForKey("BrandedSiteUrl"); }
    std::optional<std::string> getBrandedIconUrl() const { return getStringValueForKey("BrandedIconUrl"); }
    std::optional<std::string> getBrandedColor() const { return getStringValueForKey("BrandedColor"); }
    std::optional<std::string> getAppVersion() const {
        return getStringValueForKey("CFBundleShortVersionString");
    }
    std::optional<std::string> getJsEntryPoint() const { return getStringValueForKey("JsEntryPoint"); }
    bool hasHomeWidgets() const { return getBooleanValueForKey("HasHomeWidgets"); }
    // The maker's domain ("maker.example"): its subdomains get the anti-forgery token, and
    // quick actions post only to it and its subdomains.
    std::optional<std::string> getZentoDomain() const { return getStringValueForKey("ZentoDomain"); }
    // The maker's file host, whose uploads (POST) are not intercepted.
    std::optional<std::string> getZentoFileHost() const { return getStringValueForKey("ZentoFileHost"); }
    std::optional<std::string> getBundleDisplayName() const {
        return getStringValueForKey("CFBundleDisplayName");
    }
    bool isInternal() const { return getBooleanValueForKey("IsInternal"); }
    // Base64 of the Ed25519 public key that downloaded script bundles are signed with.
    std::optional<std::string> getBundleSigningPublicKey() const {
        return getStringValueForKey("BundleSigningPublicKey");
    }
    // Where crash reports go: "https://<public key>@<host>/<project number>".
    std::optional<std::string> getCrashReportingDSN() const {
        return getStringValueForKey("CrashReportingDSN");
    }
    // The reverse-domain subsystem of the app's system log.
    std::optional<std::string> getLogSubsystem() const { return getStringValueForKey("LogSubsystem"); }
    // Both usage descriptions are present.
    bool hasHealthPermissionStrings() const;

    // A text value; none when the key is missing or holds no text.
    std::optional<std::string> getStringValueForKey(const std::string& key) const;
    // NO when the key is missing.
    bool getBooleanValueForKey(const std::string& key) const;
    // The "dev" or "prod" text of the dictionary under the key; none when either level
    // is missing.
    std::optional<std::string> getDevProdDictionaryValueForKey(const std::string& key) const;

private:
    bool isDev_;
};
