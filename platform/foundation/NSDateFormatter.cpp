/*
 * Asks ICU's pattern generator for the pattern that suits a locale, and turns any failure along
 * the way into an empty optional.
 */
#include "platform/foundation/NSDateFormatter.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>

#include "platform/foundation/NSLocale.h"

std::optional<std::string> NSDateFormatter::dateFormatFromTemplate(const std::string& formatTemplate,
                                                                   unsigned long options,
                                                                   const std::shared_ptr<NSLocale>& locale) {
    // A null locale means en_US, whatever the device's own locale is. The options argument has no
    // effect on the result.
    std::string identifier = locale ? locale->localeIdentifier() : "en_US";
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icu::Locale(identifier.c_str()), status));
    // ICU reports errors through the status, so it is tested after each call before the result is
    // used.
    if (U_FAILURE(status) || !generator)
        return std::nullopt;
    auto pattern = generator->getBestPattern(icu::UnicodeString::fromUTF8(formatTemplate), status);
    if (U_FAILURE(status) || pattern.isEmpty())
        return std::nullopt;
    std::string out;
    pattern.toUTF8String(out);
    return out;
}
