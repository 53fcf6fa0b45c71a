#include "platform/foundation/NSLocale.h"

#include <unicode/calendar.h>
#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/ulocdata.h>

#include "platform/foundation/PlatformSettings.h"

namespace {

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string numberSymbol(const std::string& identifier,
                         icu::DecimalFormatSymbols::ENumberFormatSymbol symbol) {
    UErrorCode status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symbols(icu::Locale(identifier.c_str()), status);
    return U_SUCCESS(status) ? utf8(symbols.getSymbol(symbol)) : std::string();
}

}  // namespace

std::shared_ptr<NSLocale> NSLocale::currentLocale() {
    return std::make_shared<NSLocale>(PlatformSettings::current().locale);
}

std::vector<std::string> NSLocale::preferredLanguages() {
    UErrorCode status = U_ZERO_ERROR;
    auto tag = icu::Locale(PlatformSettings::current().locale.c_str()).toLanguageTag<std::string>(status);
    if (U_FAILURE(status) || tag.empty() || tag == "und")
        return {"en-US"};
    return {tag};
}

std::optional<std::string> NSLocale::countryCode() const {
    std::string country = icu::Locale(identifier_.c_str()).getCountry();
    if (country.empty())
        return std::nullopt;
    return country;
}

bool NSLocale::usesMetricSystem() const {
    UErrorCode status = U_ZERO_ERROR;
    UMeasurementSystem system = ulocdata_getMeasurementSystem(identifier_.c_str(), &status);
    return U_FAILURE(status) || system != UMS_US;
}

std::string NSLocale::decimalSeparator() const {
    return numberSymbol(identifier_, icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
}

std::string NSLocale::groupingSeparator() const {
    return numberSymbol(identifier_, icu::DecimalFormatSymbols::kGroupingSeparatorSymbol);
}

std::string NSLocale::calendarIdentifier() const {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(icu::Locale(identifier_.c_str()), status));
    return U_SUCCESS(status) && calendar ? std::string(calendar->getType()) : std::string("gregorian");
}
