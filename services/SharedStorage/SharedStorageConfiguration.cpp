/*
 * Turns configuration JSON into a Configuration, or into one NSError saying where and why decoding
 * stopped. decodeConfiguration parses the bytes and hands the tree to a ConfigurationJSONReader,
 * whose steps give up at the first fault and leave it in the reader's failure_. decodingError
 * packs that fault into user info, and configurationDecodingLogMessage unpacks the same keys into
 * a log line, so the two must agree on key names. One table serves both directions between
 * relations and their text. The two errors at the end are reported by storage operations, not by
 * decoding.
 */
#include "services/SharedStorage/SharedStorageConfiguration.h"

#include <cmath>
#include <limits>

#include "platform/foundation/ScriptValue.h"

namespace {

using Kind = ConfigurationDecodingErrorCode;

struct RelationName {
    StorageRelationType relation;
    const char* raw;
};
// Both lookups go through this table. A relation added to the enum but not here would have "" as
// its raw value, and a configuration using its text would fail to decode.
constexpr RelationName kRelationNames[] = {
    {StorageRelationType::optional, "->"},        {StorageRelationType::mandatory, "=>"},
    {StorageRelationType::mutualOptional, "<->"}, {StorageRelationType::mutualMandatory, "<=>"},
    {StorageRelationType::noImplication, "!"},
};

// Where and why decoding failed, before it becomes the error's user info.
struct DecodingFailure {
    Kind kind = Kind::dataCorrupted;
    std::string typeName;    // the expected type (type mismatch, value not found)
    std::string key;         // the missing key (key not found)
    std::string codingPath;  // empty at the top
    std::string debugDescription;
};

// The kinds are listed without a default, so a compiler that checks enum switches can point here
// when one is added.
std::string localizedDescription(Kind kind) {
    switch (kind) {
        case Kind::valueNotFound:
        case Kind::keyNotFound:
            return "The data couldn't be read because it is missing.";
        case Kind::typeMismatch:
        case Kind::dataCorrupted:
            break;
    }
    return "The data couldn't be read because it isn't in the correct format.";
}

NSErrorPtr decodingError(const DecodingFailure& failure) {
    ScriptValue userInfo = {{NSLocalizedDescriptionKey, localizedDescription(failure.kind)},
                            {"codingPath", failure.codingPath},
                            {"debugDescription", failure.debugDescription}};
    // typeName and key go in only when set. A reader of the user info has to cope with their
    // absence, as configurationDecodingLogMessage does by taking a missing entry as empty text.
    if (!failure.typeName.empty())
        userInfo["typeName"] = failure.typeName;
    if (!failure.key.empty())
        userInfo["key"] = failure.key;
    return NSError::errorWithDomain(ConfigurationDecodingErrorDomain, static_cast<long>(failure.kind),
                                    std::move(userInfo));
}

// Walks the parsed JSON along the records' shape; the first fault ends the walk and is
// kept in failure().
class ConfigurationJSONReader {
public:
    std::optional<Configuration> configuration(const ScriptValue& json) {
        if (!expectObject(json, "Configuration", ""))
            return std::nullopt;
        Configuration result;
        // The order of these reads decides which fault is reported: with both a bad version and a
        // bad app_ids, only the version is named.
        auto version = int64At(json, "version", "");
        if (!version)
            return std::nullopt;
        result.version = *version;
        // The || stops before rules once app_ids has failed; going on could replace the stored
        // fault with a later one.
        if (!elementsAt(json, "app_ids", &ConfigurationJSONReader::appId, result.app_ids) ||
            !elementsAt(json, "rules", &ConfigurationJSONReader::rule, result.rules))
            return std::nullopt;
        // A missing or null is_enabled stays unset, which Configuration::isEnabled() reads as
        // true. Any other non-boolean, such as 0 or "false", rejects the whole configuration.
        if (auto found = json.find("is_enabled"); found != json.end() && !found->is_null()) {
            if (!found->is_boolean())
                return fail(typeMismatch("Bool", *found, joined("", "is_enabled")));
            result.is_enabled = found->get<bool>();
        }
        return result;
    }

    const DecodingFailure& failure() const { return failure_; }

private:
    // Builds the path shown in errors: "rules[0]" and "relation" give "rules[0].relation", while a
    // top-level key stands alone without a leading dot.
    static std::string joined(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }
    static std::string indexed(const std::string& path, size_t index) {
        return path + "[" + std::to_string(index) + "]";
    }

    // Returning nullopt lets a step with any optional result write "return fail(...)". Steps
    // returning bool or a pointer call it and then return false or nullptr themselves.
    std::nullopt_t fail(DecodingFailure failure) {
        failure_ = std::move(failure);
        return std::nullopt;
    }

    static DecodingFailure typeMismatch(const std::string& type, const ScriptValue& found,
                                        const std::string& path) {
        return {Kind::typeMismatch,
                type,
                {},
                path,
                "Expected to decode " + type + " but found " + script::describeType(found) + " instead."};
    }

    // Null is tested before the type so that it is reported as valueNotFound; otherwise it would
    // count as a type mismatch.
    bool expectObject(const ScriptValue& json, const std::string& type, const std::string& path) {
        if (json.is_null())
            fail(
                {Kind::valueNotFound, type, {}, path, "Expected " + type + " value but found null instead."});
        else if (!json.is_object())
            fail(typeMismatch(type, json, path));
        else
            return true;
        return false;
    }

    // The value under a required key, present and not null.
    const ScriptValue* required(const ScriptValue& object, const std::string& key, const std::string& type,
                                const std::string& path) {
        // Callers have already passed the object through expectObject. A missing key is reported
        // at its parent's path, a null one at its own: for "scheme" in the second app the
        // codingPath is "app_ids[1]" when missing and "app_ids[1].scheme" when null.
        auto found = object.find(key);
        if (found == object.end()) {
            fail({Kind::keyNotFound, {}, key, path, "No value associated with key \"" + key + "\"."});
            return nullptr;
        }
        if (found->is_null()) {
            fail({Kind::valueNotFound,
                  type,
                  {},
                  joined(path, key),
                  "Expected " + type + " value but found null instead."});
            return nullptr;
        }
        // The pointer leads into the caller's JSON tree and is good only as long as that tree is.
        return &*found;
    }

    std::optional<std::string> stringAt(const ScriptValue& object, const std::string& key,
                                        const std::string& path) {
        const auto* value = required(object, key, "String", path);
        if (!value)
            return std::nullopt;
        if (!value->is_string())
            return fail(typeMismatch("String", *value, joined(path, key)));
        return value->get<std::string>();
    }

    const ScriptValue* arrayAt(const ScriptValue& object, const std::string& key, const std::string& path) {
        const auto* value = required(object, key, "Array", path);
        if (!value)
            return nullptr;
        if (!value->is_array()) {
            fail(typeMismatch("Array", *value, joined(path, key)));
            return nullptr;
        }
        return value;
    }

    // Decodes each element of the top-level array under the key into `into`; false at the
    // first fault.
    template <class Element>
    bool elementsAt(const ScriptValue& json, const std::string& key,
                    std::optional<Element> (ConfigurationJSONReader::*decode)(const ScriptValue&,
                                                                              const std::string&),
                    std::vector<Element>& into) {
        // The member pointer lets one loop serve both app_ids and rules. Elements decoded before a
        // fault stay in the vector, but configuration() then drops its whole result.
        const auto* elements = arrayAt(json, key, "");
        if (!elements)
            return false;
        for (size_t i = 0; i < elements->size(); ++i) {
            auto element = (this->*decode)((*elements)[i], indexed(key, i));
            if (!element)
                return false;
            // Appending keeps the JSON's order, which matters for rules and for the installed-app
            // lists.
            into.push_back(std::move(*element));
        }
        return true;
    }

    std::optional<int64_t> int64At(const ScriptValue& object, const std::string& key,
                                   const std::string& path) {
        const auto* found = required(object, key, "Int64", path);
        if (!found)
            return std::nullopt;
        const auto& value = *found;
        if (!value.is_number())
            return fail(typeMismatch("Int64", value, joined(path, key)));
        // Unsigned numbers count as integers too, so they are excluded here and get a range check
        // of their own. Without it, 9223372036854775808 would turn negative in the cast; instead
        // it falls through to the error below.
        if (value.is_number_integer() && !value.is_number_unsigned())
            return value.get<int64_t>();
        if (value.is_number_unsigned() &&
            value.get<uint64_t>() <= uint64_t(std::numeric_limits<int64_t>::max()))
            return static_cast<int64_t>(value.get<uint64_t>());
        // A whole number written with a fraction or an exponent is still that number; any
        // other real, and anything out of range, is not a version (checked before the
        // conversion, which would be undefined out of range).
        if (value.is_number_float()) {
            double number = value.get<double>();
            // Both bounds are powers of two that a double holds exactly. The upper one is one past
            // the largest int64_t, hence the strict comparison. So 2e1 gives 20, while 2.5 fails
            // the trunc test and 1e30 the upper bound.
            if (std::trunc(number) == number && number >= -9223372036854775808.0 &&
                number < 9223372036854775808.0)
                return static_cast<int64_t>(number);
        }
        return fail({Kind::dataCorrupted,
                     {},
                     {},
                     joined(path, key),
                     "Parsed JSON number <" + value.dump() + "> does not fit in Int64."});
    }

    // The three texts are required and read in a fixed order, so the error names the first one at
    // fault. Empty strings are accepted as they are.
    std::optional<AppId> appId(const ScriptValue& json, const std::string& path) {
        if (!expectObject(json, "AppId", path))
            return std::nullopt;
        auto storageId = stringAt(json, "shared_storage_id", path);
        if (!storageId)
            return std::nullopt;
        auto applicationId = stringAt(json, "application_id", path);
        if (!applicationId)
            return std::nullopt;
        auto scheme = stringAt(json, "scheme", path);
        if (!scheme)
            return std::nullopt;
        return AppId{std::move(*storageId), std::move(*applicationId), std::move(*scheme)};
    }

    std::optional<ConfigRule> rule(const ScriptValue& json, const std::string& path) {
        if (!expectObject(json, "ConfigRule", path))
            return std::nullopt;
        ConfigRule result;
        // Each pair ties a field of the result to its JSON key. A "*" is stored like any other
        // text; giving it a meaning is left to the users of the rules.
        for (auto [field, key] : {std::pair{&result.key, "key"}, std::pair{&result.app1, "app1"},
                                  std::pair{&result.app2, "app2"}}) {
            auto text = stringAt(json, key, path);
            if (!text)
                return std::nullopt;
            *field = std::move(*text);
        }
        auto raw = stringAt(json, "relation", path);
        if (!raw)
            return std::nullopt;
        // The value is a string, so unknown text is dataCorrupted and not a type mismatch. It
        // fails the whole configuration, since skipping one rule would change how values
        // propagate.
        auto relation = storageRelationTypeWithRawValue(*raw);
        if (!relation) {
            return fail({Kind::dataCorrupted,
                         {},
                         {},
                         joined(path, "relation"),
                         "Cannot initialize StorageRelationType from invalid String value " + *raw});
        }
        result.relation = *relation;
        return result;
    }

    // Meaningful only after a step has failed; until then it holds the defaults.
    DecodingFailure failure_;
};

}  // namespace

// The result points to a string literal, so it stays valid for the whole run and must not be
// freed.
const char* rawValue(StorageRelationType relation) {
    for (const auto& name : kRelationNames) {
        if (name.relation == relation)
            return name.raw;
    }
    return "";
}

// The match is exact: "->" is found, but " ->" with a space gives nullopt.
std::optional<StorageRelationType> storageRelationTypeWithRawValue(std::string_view raw) {
    for (const auto& name : kRelationNames) {
        if (raw == name.raw)
            return name.relation;
    }
    return std::nullopt;
}

// Expects the user info that decodingError builds, with strings under these keys. A missing scheme
// in the second app reads: error scheme, value at app_ids[1]: No value associated with key
// "scheme". and ERROR: The data couldn't be read because it is missing.
std::string configurationDecodingLogMessage(const NSError& error) {
    const auto& info = error.userInfo();
    auto text = [&](const char* key) {
        return info.contains(key) ? info[key].get<std::string>() : std::string();
    };
    std::string codingPath = text("codingPath");
    std::string context = "at " + (codingPath.empty() ? std::string("the top level") : codingPath) + ": " +
                          text("debugDescription");
    std::string description = error.localizedDescription();
    // The code is cast back without a check; one outside the enum matches no case and gets the
    // general message at the end.
    switch (static_cast<Kind>(error.code())) {
        case Kind::typeMismatch:
        case Kind::valueNotFound:
            return "error " + text("typeName") + ", value " + context + " and ERROR: " + description;
        case Kind::keyNotFound:
            return "error " + text("key") + ", value " + context + " and ERROR: " + description;
        case Kind::dataCorrupted:
            break;
    }
    return "error " + context + ", and ERROR: " + description;
}

std::optional<Configuration> decodeConfiguration(std::string_view bytes, NSErrorPtr* error) {
    // Invalid UTF-8 fails to parse, so a configuration that decodes is valid text as it is.
    ScriptValue json = ScriptValue::parse(bytes, nullptr, false);
    // Parsing runs with exceptions off, so malformed text comes back as a discarded value and has
    // to be caught before the reader sees it.
    if (json.is_discarded()) {
        if (error)
            *error = decodingError({Kind::dataCorrupted, {}, {}, {}, "The given data was not valid JSON."});
        return std::nullopt;
    }
    ConfigurationJSONReader reader;
    auto configuration = reader.configuration(json);
    // The error pointer may be null, and *error is left untouched on success.
    if (!configuration && error)
        *error = decodingError(reader.failure());
    return configuration;
}

// The code is 0, the enum's first value, so success or failure must be told by the error pointer
// and not by the code.
NSErrorPtr sharedStorageAppNotInstalledError(const std::string& storageId) {
    return NSError::errorWithDomain(SharedStorageErrorDomain,
                                    static_cast<long>(SharedStorageErrorCode::appNotInstalled),
                                    {{NSLocalizedDescriptionKey, "App with storage id: " + storageId +
                                                                     " doesn't exist (not installed)"}});
}

NSErrorPtr sharedStorageLibraryDisabledError() {
    return NSError::errorWithDomain(SharedStorageErrorDomain,
                                    static_cast<long>(SharedStorageErrorCode::libraryDisabled),
                                    {{NSLocalizedDescriptionKey, "Shared storage library is disabled"}});
}
