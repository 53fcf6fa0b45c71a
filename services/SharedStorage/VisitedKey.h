#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/ScriptValue.h"

// A performed write, and the form in which an update travels to another app: the suite
// entry "update@<storageId>@<key>" holding the value. Equal, and hashed, by key and storage
// id only, so a set holds one write per app and key (the first one inserted).
struct VisitedKey {
    std::string key;
    std::string storageId;
    std::optional<std::string> value;

    static constexpr const char* kUpdatePrefix = "update";
    static constexpr char kUpdateSeparator = '@';

    // "update@<storageId>@<key>"
    std::string updateKey() const;
    // The visited key of an update entry, or none for an entry key of another shape
    // (including value keys that hold "@", which therefore never travel).
    static std::optional<VisitedKey> deserializeUpdate(const std::string& updateKey,
                                                       const std::optional<std::string>& updateValue);

    // The change event's payload: "key", and "value" when there is one.
    ScriptValue toDictionary() const;

    friend bool operator==(const VisitedKey& a, const VisitedKey& b) {
        return a.key == b.key && a.storageId == b.storageId;
    }
};

template <>
struct std::hash<VisitedKey> {
    size_t operator()(const VisitedKey& visited) const noexcept {
        size_t seed = std::hash<std::string>()(visited.key);
        return seed ^ (std::hash<std::string>()(visited.storageId) + 0x9e3779b97f4a7c15ULL + (seed << 6) +
                       (seed >> 2));
    }
};
