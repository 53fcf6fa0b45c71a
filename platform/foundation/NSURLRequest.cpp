/*
 * Finds and changes header fields in one ordered list, comparing names through
 * NSHTTPHeaderNameEquals so that case never matters.
 */
#include "platform/foundation/NSURLRequest.h"

#include <strings.h>

#include <algorithm>

bool NSHTTPHeaderNameEquals(const std::string& a, const std::string& b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::optional<std::string> NSHTTPHeaderFields::valueForField(const std::string& name) const {
    for (auto& [field, value] : fields_) {
        if (NSHTTPHeaderNameEquals(field, name))
            return value;
    }
    return std::nullopt;
}

void NSHTTPHeaderFields::setValue(const std::optional<std::string>& value, const std::string& name) {
    auto found = std::find_if(fields_.begin(), fields_.end(),
                              [&](const Field& field) { return NSHTTPHeaderNameEquals(field.first, name); });
    if (found == fields_.end()) {
        if (value)
            fields_.emplace_back(name, *value);
        return;
    }
    if (value) {
        found->second = *value;
        // Stepping past the updated line keeps it, while later lines of the same name go. With
        // nullopt the removal starts at the found line itself, so that one goes too.
        ++found;
    }
    fields_.erase(
        std::remove_if(found, fields_.end(),
                       [&](const Field& field) { return NSHTTPHeaderNameEquals(field.first, name); }),
        fields_.end());
}

void NSHTTPHeaderFields::addValue(const std::string& value, const std::string& name) {
    for (auto& [field, existing] : fields_) {
        if (NSHTTPHeaderNameEquals(field, name)) {
            // Only the first matching line grows: "a" with "b" added becomes "a, b".
            existing += ", " + value;
            return;
        }
    }
    fields_.emplace_back(name, value);
}
