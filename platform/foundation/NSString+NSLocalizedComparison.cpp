/*
 * Compares UTF-8 texts with an ICU collator made for the current locale, or by bytes when none
 * could be made. The free functions build a new Collation at each call, so a sort does better to
 * hold one and reuse it.
 */
#include "platform/foundation/NSString+NSLocalizedComparison.h"

#include <unicode/coll.h>

#include "platform/foundation/NSLocale.h"

namespace NSLocalizedComparison {

Collation::Collation(bool caseInsensitive) {
    UErrorCode status = U_ZERO_ERROR;
    auto locale = NSLocale::currentLocale()->localeIdentifier();
    collator_.reset(icu::Collator::createInstance(icu::Locale(locale.c_str()), status));
    if (U_FAILURE(status))
        collator_.reset();
    // Secondary strength ignores the tertiary level, where case lies: "a" equals "A" but still
    // differs from "á".
    if (collator_ && caseInsensitive)
        collator_->setStrength(icu::Collator::SECONDARY);
}

Collation::~Collation() = default;

int Collation::compare(const std::string& a, const std::string& b) const {
    // Without the locale library's data, the bytes decide: a stable order still.
    if (!collator_)
        return a.compare(b);
    UErrorCode status = U_ZERO_ERROR;
    return collator_->compareUTF8(a, b, status);
}

int localizedCompare(const std::string& a, const std::string& b) {
    return Collation().compare(a, b);
}

int localizedCaseInsensitiveCompare(const std::string& a, const std::string& b) {
    return Collation(true).compare(a, b);
}

}  // namespace NSLocalizedComparison
