#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/NSError.h"

// How a value written at one app implies a value at another.
enum class StorageRelationType {
    optional,         // "->": to app2 only while app2 has no value, or when forced
    mandatory,        // "=>": always to app2
    mutualOptional,   // "<->": "->" both ways
    mutualMandatory,  // "<=>": "=>" both ways
    noImplication,    // "!": the key never propagates
};
const char* rawValue(StorageRelationType relation);
std::optional<StorageRelationType> storageRelationTypeWithRawValue(std::string_view raw);

struct AppId {
    std::string shared_storage_id;
    std::string application_id;
    std::string scheme;  // without "://"
    friend bool operator==(const AppId&, const AppId&) = default;
};

struct ConfigRule {
    std::string key;   // or "*"
    std::string app1;  // a storage id or "*"
    std::string app2;  // a storage id or "*"
    StorageRelationType relation = StorageRelationType::mandatory;
    friend bool operator==(const ConfigRule&, const ConfigRule&) = default;
};

// Which apps share values and how; the newest version among the apps is in force.
struct Configuration {
    int64_t version = 0;
    std::vector<AppId> app_ids;     // the order of every installed-app list
    std::vector<ConfigRule> rules;  // order matters: later rules are tried first
    std::optional<bool> is_enabled;

    bool isEnabled() const { return is_enabled.value_or(true); }
    friend bool operator==(const Configuration&, const Configuration&) = default;
};

// A configuration's JSON that does not decode is an error of this domain. Its code is the
// decoder's kind of failure, and its user info says where decoding failed in the shape the
// log reports it: "codingPath" ("app_ids[1].scheme"; empty at the top), "debugDescription",
// and "typeName" (the expected type) or "key" (the missing key) where the kind has one.
inline const char* const ConfigurationDecodingErrorDomain = "ConfigurationDecodingError";
enum class ConfigurationDecodingErrorCode : long { typeMismatch, valueNotFound, keyNotFound, dataCorrupted };

// Decodes the configuration's JSON. Anything that can write into the app group can write
// these bytes, so every input gives a configuration or an error, never more: unknown keys
// are ignored, nothing is trusted to have the right type.
std::optional<Configuration> decodeConfiguration(std::string_view bytes, NSErrorPtr* error);

// The log message for a decoding error (after the log's "[SharedStorage]: " prefix).
std::string configurationDecodingLogMessage(const NSError& error);

// The errors the shared storage reports to its scripts, of this domain.
inline const char* const SharedStorageErrorDomain = "SharedStorageError";
enum class SharedStorageErrorCode : long { appNotInstalled, libraryDisabled };
NSErrorPtr sharedStorageAppNotInstalledError(const std::string& storageId);
NSErrorPtr sharedStorageLibraryDisabledError();
