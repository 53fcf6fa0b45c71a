#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"

// A locale on the locale library's data: region, measurement system, number symbols and
// default calendar of a locale identifier ("en_US", "th_TH").
class NSLocale : public NSObject {
public:
    explicit NSLocale(std::string identifier) : identifier_(std::move(identifier)) {}

    // The one locale every locale-sensitive answer of the platform reads (collation,
    // calendars, number and date formats, the device data), read at each call from the
    // app's settings as on the phone, never from the host's environment: the launch
    // argument "-AppleLocale sv_SE" for one run, else the standard user defaults' key
    // "AppleLocale", else the device's (PlatformSettings::locale, en_US unless set).
    static std::shared_ptr<NSLocale> currentLocale();
    // The user's languages, most preferred first, as language tags ("en-US"): the launch
    // argument "-AppleLanguages (sv, en)", else the user defaults' array "AppleLanguages",
    // else the current locale's language.
    static std::vector<std::string> preferredLanguages();

    const std::string& localeIdentifier() const { return identifier_; }
    // The region ("US"); none for a locale without one.
    std::optional<std::string> countryCode() const;
    // NO only where the customary system is the US one.
    bool usesMetricSystem() const;
    std::string decimalSeparator() const;
    std::string groupingSeparator() const;
    // The calendar the locale uses by default ("gregorian", "buddhist").
    std::string calendarIdentifier() const;

private:
    std::string identifier_;
};
