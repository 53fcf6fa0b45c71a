#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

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

// Why a configuration's JSON did not decode, in the shape the log reports it.
struct ConfigurationDecodingError {
    enum class Kind { typeMismatch, valueNotFound, keyNotFound, dataCorrupted };
    Kind kind = Kind::dataCorrupted;
    std::string typeName;    // the expected type (type mismatch, value not found)
    std::string key;         // the missing key (key not found)
    std::string codingPath;  // where decoding failed, "app_ids[1].scheme"; empty at the top
    std::string debugDescription;

    // The decoder's account of where decoding failed.
    std::string context() const;
    std::string localizedDescription() const;
    // The log message for this failure (after the log's "[SharedStorage]: " prefix).
    std::string logMessage() const;
};

using ConfigurationDecoding = std::variant<Configuration, ConfigurationDecodingError>;

// Decodes the configuration's JSON. Anything that can write into the app group can write
// these bytes, so every input gives a configuration or an error, never more: unknown keys
// are ignored, nothing is trusted to have the right type.
ConfigurationDecoding decodeConfiguration(std::string_view bytes);

// The errors the shared storage reports to its scripts.
class SharedStorageError : public std::exception {
public:
    enum class Kind { appNotInstalled, libraryDisabled };
    static SharedStorageError appNotInstalled(std::string storageId) {
        return SharedStorageError(Kind::appNotInstalled, std::move(storageId));
    }
    static SharedStorageError libraryDisabled() { return SharedStorageError(Kind::libraryDisabled, {}); }

    Kind kind() const { return kind_; }
    const std::string& storageId() const { return storageId_; }
    const std::string& localizedDescription() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    SharedStorageError(Kind kind, std::string storageId);

    Kind kind_;
    std::string storageId_;
    std::string description_;
};
