#pragma once

#include <memory>
#include <optional>
#include <string>

class NSLocale;

// Date formats of the locale library.
class NSDateFormatter {
public:
    // The locale's best pattern for a template of fields ("j": the hour as the locale
    // writes it, "h a" in en_US, "HH" in en_GB); none when the library has no pattern.
    static std::optional<std::string> dateFormatFromTemplate(const std::string& formatTemplate,
                                                             unsigned long options,
                                                             const std::shared_ptr<NSLocale>& locale);
};
