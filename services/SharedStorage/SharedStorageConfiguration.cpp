#include "services/SharedStorage/SharedStorageConfiguration.h"

#include <cmath>
#include <limits>

#include "platform/foundation/ScriptValue.h"

namespace {

using Kind = ConfigurationDecodingError::Kind;

struct RelationName {
    StorageRelationType relation;
    const char* raw;
};
constexpr RelationName kRelationNames[] = {
    {StorageRelationType::optional, "->"},        {StorageRelationType::mandatory, "=>"},
    {StorageRelationType::mutualOptional, "<->"}, {StorageRelationType::mutualMandatory, "<=>"},
    {StorageRelationType::noImplication, "!"},
};

// Walks the parsed JSON along the records' shape; the first fault ends the walk.
class ConfigurationJSONReader {
public:
    Configuration configuration(const ScriptValue& json) {
        expectObject(json, "Configuration", "");
        Configuration result;
        result.version = int64At(json, "version", "");
        const auto& apps = arrayAt(json, "app_ids", "");
        for (size_t i = 0; i < apps.size(); ++i)
            result.app_ids.push_back(appId(apps[i], indexed("app_ids", i)));
        const auto& rules = arrayAt(json, "rules", "");
        for (size_t i = 0; i < rules.size(); ++i) result.rules.push_back(rule(rules[i], indexed("rules", i)));
        if (auto found = json.find("is_enabled"); found != json.end() && !found->is_null()) {
            if (!found->is_boolean())
                fail(typeMismatch("Bool", *found, joined("", "is_enabled")));
            result.is_enabled = found->get<bool>();
        }
        return result;
    }

private:
    static std::string joined(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }
    static std::string indexed(const std::string& path, size_t index) {
        return path + "[" + std::to_string(index) + "]";
    }

    [[noreturn]] static void fail(ConfigurationDecodingError error) { throw error; }

    static ConfigurationDecodingError typeMismatch(const std::string& type, const ScriptValue& found,
                                                   const std::string& path) {
        return {Kind::typeMismatch,
                type,
                {},
                path,
                "Expected to decode " + type + " but found " + script::describeType(found) + " instead."};
    }

    static void expectObject(const ScriptValue& json, const std::string& type, const std::string& path) {
        if (json.is_null())
            fail(
                {Kind::valueNotFound, type, {}, path, "Expected " + type + " value but found null instead."});
        if (!json.is_object())
            fail(typeMismatch(type, json, path));
    }

    // The value under a required key, present and not null.
    static const ScriptValue& required(const ScriptValue& object, const std::string& key,
                                       const std::string& type, const std::string& path) {
        auto found = object.find(key);
        if (found == object.end())
            fail({Kind::keyNotFound, {}, key, path, "No value associated with key \"" + key + "\"."});
        if (found->is_null()) {
            fail({Kind::valueNotFound,
                  type,
                  {},
                  joined(path, key),
                  "Expected " + type + " value but found null instead."});
        }
        return *found;
    }

    static std::string stringAt(const ScriptValue& object, const std::string& key, const std::string& path) {
        const auto& value = required(object, key, "String", path);
        if (!value.is_string())
            fail(typeMismatch("String", value, joined(path, key)));
        return value.get<std::string>();
    }

    static const ScriptValue& arrayAt(const ScriptValue& object, const std::string& key,
                                      const std::string& path) {
        const auto& value = required(object, key, "Array", path);
        if (!value.is_array())
            fail(typeMismatch("Array", value, joined(path, key)));
        return value;
    }

    static int64_t int64At(const ScriptValue& object, const std::string& key, const std::string& path) {
        const auto& value = required(object, key, "Int64", path);
        if (!value.is_number())
            fail(typeMismatch("Int64", value, joined(path, key)));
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
            if (std::trunc(number) == number && number >= -9223372036854775808.0 &&
                number < 9223372036854775808.0)
                return static_cast<int64_t>(number);
        }
        fail({Kind::dataCorrupted,
              {},
              {},
              joined(path, key),
              "Parsed JSON number <" + value.dump() + "> does not fit in Int64."});
    }

    static AppId appId(const ScriptValue& json, const std::string& path) {
        expectObject(json, "AppId", path);
        return {stringAt(json, "shared_storage_id", path), stringAt(json, "application_id", path),
                stringAt(json, "scheme", path)};
    }

    static ConfigRule rule(const ScriptValue& json, const std::string& path) {
        expectObject(json, "ConfigRule", path);
        ConfigRule result{stringAt(json, "key", path), stringAt(json, "app1", path),
                          stringAt(json, "app2", path)};
        std::string raw = stringAt(json, "relation", path);
        auto relation = storageRelationTypeWithRawValue(raw);
        if (!relation) {
            fail({Kind::dataCorrupted,
                  {},
                  {},
                  joined(path, "relation"),
                  "Cannot initialize StorageRelationType from invalid String value " + raw});
        }
        result.relation = *relation;
        return result;
    }
};

}  // namespace

const char* rawValue(StorageRelationType relation) {
    for (const auto& name : kRelationNames) {
        if (name.relation == relation)
            return name.raw;
    }
    return "";
}

std::optional<StorageRelationType> storageRelationTypeWithRawValue(std::string_view raw) {
    for (const auto& name : kRelationNames) {
        if (raw == name.raw)
            return name.relation;
    }
    return std::nullopt;
}

std::string ConfigurationDecodingError::context() const {
    return "at " + (codingPath.empty() ? std::string("the top level") : codingPath) + ": " + debugDescription;
}

std::string ConfigurationDecodingError::localizedDescription() const {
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

std::string ConfigurationDecodingError::logMessage() const {
    switch (kind) {
        case Kind::typeMismatch:
        case Kind::valueNotFound:
            return "error " + typeName + ", value " + context() + " and ERROR: " + localizedDescription();
        case Kind::keyNotFound:
            return "error " + key + ", value " + context() + " and ERROR: " + localizedDescription();
        case Kind::dataCorrupted:
            break;
    }
    return "error " + context() + ", and ERROR: " + localizedDescription();
}

ConfigurationDecoding decodeConfiguration(std::string_view bytes) {
    // Invalid UTF-8 fails to parse, so a configuration that decodes is valid text as it is.
    ScriptValue json = ScriptValue::parse(bytes, nullptr, false);
    if (json.is_discarded()) {
        return ConfigurationDecodingError{
            Kind::dataCorrupted, {}, {}, {}, "The given data was not valid JSON."};
    }
    try {
        return ConfigurationJSONReader().configuration(json);
    } catch (const ConfigurationDecodingError& error) {
        return error;
    }
}

SharedStorageError::SharedStorageError(Kind kind, std::string storageId)
    : kind_(kind), storageId_(std::move(storageId)) {
    description_ = kind_ == Kind::libraryDisabled
                       ? std::string("Shared storage library is disabled")
                       : "App with storage id: " + storageId_ + " doesn't exist (not installed)";
}
