/*
 * Finds the user's locale and languages and answers questions about a locale from ICU's data.
 * Settings are tried from the most specific source to the least, and each text goes through
 * canonicalLocale first, so a malformed value counts as absent and the next source is asked. The
 * languages fall back on the current locale, never the other way round. Nothing is cached: each
 * call reads the settings again, and each instance method builds its ICU object anew from the
 * stored identifier.
 */
#include "platform/foundation/NSLocale.h"

#include <unicode/calendar.h>
#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/ulocdata.h>

#include <algorithm>

#include "platform/foundation/NSProcessInfo.h"
#include "platform/foundation/NSUserDefaults.h"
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
    // A failure to load the symbols shows only as an empty string, which callers get as the
    // separator.
    return U_SUCCESS(status) ? utf8(symbols.getSymbol(symbol)) : std::string();
}

}  // namespace

namespace {

// A launch argument "-<key> <value>" sets the key for the run, above what is stored.
std::optional<std::string> launchArgument(const std::string& key) {
    // The scan runs from the end and looks at pairs. For {"app", "-AppleLocale", "sv_SE"} the size
    // is 3, so i = 3 compares index 1 with the key and answers index 2. Stopping at 3 keeps index
    // 0 from being taken for a key.
    auto arguments = NSProcessInfo::processInfo()->arguments();
    // The last one given wins; the program's own name is no argument.
    for (size_t i = arguments.size(); i >= 3; --i)
        if (arguments[i - 2] == "-" + key)
            return arguments[i - 1];
    return std::nullopt;
}

// A locale identifier or a language tag from settings, in the locale library's canonical
// form ("sv-SE" and "sv_SE" both give "sv_SE"); none for text that names no language.
std::optional<std::string> canonicalLocale(const std::string& text) {
    if (text.empty() || text.size() > 100)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // A hyphen marks a language tag, which has a parser of its own that reports through status;
    // other text is read as a locale identifier, a path that leaves status untouched.
    icu::Locale locale = text.find('-') != std::string::npos ? icu::Locale::forLanguageTag(text, status)
                                                             : icu::Locale::createCanonical(text.c_str());
    std::string language = locale.getLanguage();
    // ICU can accept text that is no locale, so the language part itself is checked: two to eight
    // lower-case letters, as in "sv" or "fil".
    bool letters = language.size() >= 2 && language.size() <= 8 &&
                   std::all_of(language.begin(), language.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    if (U_FAILURE(status) || locale.isBogus() || !letters)
        return std::nullopt;
    return std::string(locale.getName());
}

std::optional<std::string> languageTag(const std::string& text) {
    auto canonical = canonicalLocale(text);
    if (!canonical)
        return std::nullopt;
    // The detour through the canonical form lets both spellings in: "sv_SE" and "sv-SE" each come
    // out as "sv-SE".
    UErrorCode status = U_ZERO_ERROR;
    auto tag = icu::Locale(canonical->c_str()).toLanguageTag<std::string>(status);
    if (U_FAILURE(status) || tag.empty() || tag == "und")
        return std::nullopt;
    return tag;
}

// The languages of an argument written as the platform's old-style array, "(sv, en)", or
// as one language.
std::vector<std::string> languagesOfArgument(std::string text) {
    std::vector<std::string> languages;
    if (!text.empty() && text.front() == '(' && text.back() == ')')
        text = text.substr(1, text.size() - 2);
    size_t start = 0;
    while (start <= text.size()) {
        // After the last comma find gives npos, which min turns into the text's length. For "sv,
        // en" the items are "sv" and " en", and the blank is trimmed below.
        size_t end = std::min(text.find(',', start), text.size());
        std::string item = text.substr(start, end - start);
        auto trimmed = [](char c) { return c == ' ' || c == '"' || c == '\t'; };
        while (!item.empty() && trimmed(item.front())) item.erase(item.begin());
        while (!item.empty() && trimmed(item.back())) item.pop_back();
        if (auto tag = languageTag(item))
            languages.push_back(*tag);
        // After the last item this is one past the text's length, which ends the loop. An empty
        // text still makes one pass, whose empty item gives no tag.
        start = end + 1;
    }
    return languages;
}

}  // namespace

std::shared_ptr<NSLocale> NSLocale::currentLocale() {
    std::optional<std::string> identifier;
    if (auto argument = launchArgument("AppleLocale"))
        identifier = canonicalLocale(*argument);
    // Reached also when the launch argument is present but names no language.
    if (!identifier)
        if (auto stored = NSUserDefaults::standardUserDefaults()->stringForKey("AppleLocale"))
            identifier = canonicalLocale(*stored);
    if (!identifier)
        identifier = canonicalLocale(PlatformSettings::current().locale);
    return std::make_shared<NSLocale>(identifier.value_or("en_US"));
}

std::vector<std::string> NSLocale::preferredLanguages() {
    std::vector<std::string> languages;
    if (auto argument = launchArgument("AppleLanguages"))
        languages = languagesOfArgument(*argument);
    // The sources are not merged: one usable language in the argument hides the whole stored list.
    if (languages.empty()) {
        if (auto stored = NSUserDefaults::standardUserDefaults()->arrayForKey("AppleLanguages")) {
            for (const auto& value : *stored)
                if (auto text = value.string())
                    if (auto tag = languageTag(*text))
                        languages.push_back(*tag);
        }
    }
    // The list is never empty, so callers may take its first element.
    if (languages.empty())
        languages.push_back(languageTag(currentLocale()->localeIdentifier()).value_or("en-US"));
    return languages;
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
    // The British system counts as metric here, and so does a locale whose system cannot be looked
    // up.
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
