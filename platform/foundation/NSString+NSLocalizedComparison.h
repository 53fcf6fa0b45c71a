#pragma once

#include <unicode/uversion.h>

#include <memory>
#include <string>

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

// NSString's comparisons as the user's language sorts text: the locale library's collation
// of the current locale (NSLocale::currentLocale), whatever the host's environment says.

namespace NSLocalizedComparison {

// One sort's comparison: it reads the current locale once, when it is made.
class Collation {
public:
    // Case-insensitive: the case of letters does not count (accents and letters do).
    explicit Collation(bool caseInsensitive = false);
    ~Collation();
    Collation(const Collation&) = delete;
    Collation& operator=(const Collation&) = delete;

    // Negative, zero or positive as a sorts before, with or after b (UTF-8 texts).
    int compare(const std::string& a, const std::string& b) const;

private:
    std::unique_ptr<icu::Collator> collator_;
};

int localizedCompare(const std::string& a, const std::string& b);
int localizedCaseInsensitiveCompare(const std::string& a, const std::string& b);

}  // namespace NSLocalizedComparison
