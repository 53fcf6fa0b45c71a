/*
 * Answers header questions by scanning the stored lines afresh at each call. The joined lookup
 * builds on the per-line one, and the media type and length are parsed from the joined text, so a
 * repeated field reaches those parsers as one comma-separated string.
 */
#include "platform/foundation/NSHTTPURLResponse.h"

#include "platform/foundation/NSString+NSStringExtensionMethods.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

std::optional<std::string> NSHTTPURLResponse::valueForHTTPHeaderField(const std::string& name) const {
    auto values = valuesForHTTPHeaderField(name);
    if (values.empty())
        return std::nullopt;
    std::string joined;
    for (auto& value : values) joined += (joined.empty() ? "" : ", ") + value;
    return joined;
}

std::vector<std::string> NSHTTPURLResponse::valuesForHTTPHeaderField(const std::string& name) const {
    std::vector<std::string> values;
    for (auto& [field, value] : headerLines_) {
        if (NSHTTPHeaderNameEquals(field, name))
            values.push_back(value);
    }
    return values;
}

std::optional<std::string> NSHTTPURLResponse::MIMEType() const {
    auto type = valueForHTTPHeaderField("Content-Type");
    if (!type)
        return std::nullopt;
    // Without a semicolon find gives npos and substr keeps the whole value; "Text/HTML;
    // charset=utf-8" ends as "text/html".
    std::string media = type->substr(0, type->find(';'));
    media.erase(std::remove_if(media.begin(), media.end(), [](unsigned char c) { return std::isspace(c); }),
                media.end());
    return NSStringExtensionMethods::lowercaseString(std::move(media));
}

long long NSHTTPURLResponse::expectedContentLength() const {
    auto length = valueForHTTPHeaderField("Content-Length");
    if (!length || length->empty())
        return -1;
    char* end = nullptr;
    long long value = std::strtoll(length->c_str(), &end, 10);
    // The whole text has to be a number: two lines of 12 join to "12, 12", parsing stops at the
    // comma, and the answer is -1.
    return *end == '\0' && value >= 0 ? value : -1;
}
