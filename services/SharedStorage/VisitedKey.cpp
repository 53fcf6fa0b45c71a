/*
 * Turns a write into its update entry key and its event payload, and parses such an entry key back
 * into a write.
 */
#include "services/SharedStorage/VisitedKey.h"

#include <vector>

std::string VisitedKey::updateKey() const {
    return std::string(kUpdatePrefix) + kUpdateSeparator + storageId + kUpdateSeparator + key;
}

std::optional<VisitedKey> VisitedKey::deserializeUpdate(const std::string& updateKey,
                                                        const std::optional<std::string>& updateValue) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = updateKey.find(kUpdateSeparator, start);
        parts.push_back(updateKey.substr(start, at - start));
        // Leaving before start moves on matters: npos + 1 would be 0 and begin the scan again. The
        // fourth part is enough to refuse a key, so "update@app1@a@b" answers none while
        // "update@app1@theme" gives key "theme" at "app1".
        if (at == std::string::npos || parts.size() > 3)
            break;
        start = at + 1;
    }
    if (parts.size() != 3 || parts[0] != kUpdatePrefix || parts[1].empty() || parts[2].empty())
        return std::nullopt;
    return VisitedKey{parts[2], parts[1], updateValue};
}

ScriptValue VisitedKey::toDictionary() const {
    ScriptValue payload = {{"key", key}};
    if (value)
        payload["value"] = *value;
    return payload;
}
