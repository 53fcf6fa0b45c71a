#include "platform/foundation/NSPropertyListSerialization.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "platform/foundation/FileIO.h"
#include "platform/foundation/FoundationErrors.h"

namespace {
// Seconds from 1970-01-01 to 2001-01-01, the epoch of property-list dates.
constexpr double kReferenceDateOffset = 978307200.0;
constexpr int kMaxDepth = 512;

struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistHandle = std::unique_ptr<void, PlistFree>;

// Builds the node of a value; null (with a reason) for what the format cannot hold.
plist_t toNode(const PlistValue& value, int depth, std::string& failure) {
    if (depth > kMaxDepth) {
        failure = "the property list is nested too deeply";
        return nullptr;
    }
    switch (value.type()) {
        case PlistValue::Type::String:
            return plist_new_string(value.string()->c_str());
        case PlistValue::Type::Integer:
            return plist_new_uint(static_cast<uint64_t>(*value.integer()));
        case PlistValue::Type::Real:
            return plist_new_real(*value.number());
        case PlistValue::Type::Boolean:
            return plist_new_bool(*value.boolean() ? 1 : 0);
        case PlistValue::Type::Date: {
            double since = value.date()->timeIntervalSince1970() - kReferenceDateOffset;
            double seconds = std::floor(since);
            if (!std::isfinite(since) || seconds < std::numeric_limits<int32_t>::min() ||
                seconds > std::numeric_limits<int32_t>::max()) {
                failure = "a date is out of the range a property list can hold";
                return nullptr;
            }
            auto micros = static_cast<int32_t>(std::lround((since - seconds) * 1e6));
            if (micros >= 1000000) {
                micros -= 1000000;
                seconds += 1;
            }
            return plist_new_date(static_cast<int32_t>(seconds), micros);
        }
        case PlistValue::Type::Data: {
            const auto& bytes = value.data()->bytes();
            return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        case PlistValue::Type::Array: {
            PlistHandle array(plist_new_array());
            for (const auto& item : *value.array()) {
                plist_t node = toNode(item, depth + 1, failure);
                if (!node)
                    return nullptr;
                plist_array_append_item(array.get(), node);
            }
            return array.release();
        }
        case PlistValue::Type::Dictionary: {
            PlistHandle dictionary(plist_new_dict());
            for (const auto& [key, item] : *value.dictionary()) {
                plist_t node = toNode(item, depth + 1, failure);
                if (!node)
                    return nullptr;
                plist_dict_set_item(dictionary.get(), key.c_str(), node);
            }
            return dictionary.release();
        }
    }
    failure = "unknown value type";
    return nullptr;
}

std::string takeString(char* text) {
    std::string result = text ? text : "";
    std::free(text);
    return result;
}

std::optional<PlistValue> fromNode(plist_t node, int depth) {
    if (!node || depth > kMaxDepth)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
        case PLIST_STRING: {
            char* text = nullptr;
            plist_get_string_val(node, &text);
            return PlistValue(takeString(text));
        }
        case PLIST_UINT: {
            uint64_t value = 0;
            plist_get_uint_val(node, &value);
            return PlistValue(static_cast<int64_t>(value));
        }
        case PLIST_UID: {
            uint64_t value = 0;
            plist_get_uid_val(node, &value);
            return PlistValue(static_cast<int64_t>(value));
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            return PlistValue(value);
        }
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return PlistValue(value != 0);
        }
        case PLIST_DATE: {
            int32_t seconds = 0, micros = 0;
            plist_get_date_val(node, &seconds, &micros);
            // The library splits a date before the reference date into truncated seconds
            // and the fraction's magnitude; put the sign back on the fraction.
            double fraction = std::abs(micros) / 1e6;
            return PlistValue(
                NSDate(kReferenceDateOffset + (seconds < 0 ? seconds - fraction : seconds + fraction)));
        }
        case PLIST_DATA: {
            char* bytes = nullptr;
            uint64_t length = 0;
            plist_get_data_val(node, &bytes, &length);
            NSData data(bytes, bytes ? length : 0);
            std::free(bytes);
            return PlistValue(std::move(data));
        }
        case PLIST_ARRAY: {
            PlistArray array;
            uint32_t count = plist_array_get_size(node);
            array.reserve(count);
            for (uint32_t i = 0; i < count; ++i) {
                auto item = fromNode(plist_array_get_item(node, i), depth + 1);
                if (!item)
                    return std::nullopt;
                array.push_back(std::move(*item));
            }
            return PlistValue(std::move(array));
        }
        case PLIST_DICT: {
            PlistDictionary dictionary;
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            if (!iter)
                return PlistValue(std::move(dictionary));
            for (;;) {
                char* key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, iter, &key, &item);
                if (!item) {
                    std::free(key);
                    break;
                }
                auto value = fromNode(item, depth + 1);
                std::string name = takeString(key);
                if (!value) {
                    std::free(iter);
                    return std::nullopt;
                }
                dictionary.insert_or_assign(std::move(name), std::move(*value));
            }
            std::free(iter);
            return PlistValue(std::move(dictionary));
        }
        default:
            return std::nullopt;
    }
}
}  // namespace

std::optional<NSData> NSPropertyListSerialization::dataWithPropertyList(const PlistValue& plist,
                                                                        NSPropertyListFormat format,
                                                                        NSErrorPtr* error) {
    std::string failure;
    PlistHandle root(toNode(plist, 0, failure));
    if (!root) {
        NSSetError(error, NSCocoaError(NSPropertyListWriteInvalidError,
                                       "The property list cannot be written: " + failure + "."));
        return std::nullopt;
    }
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == NSPropertyListBinaryFormat_v1_0) {
        plist_to_bin(root.get(), &bytes, &length);
    } else {
        plist_to_xml(root.get(), &bytes, &length);
    }
    if (!bytes) {
        NSSetError(error,
                   NSCocoaError(NSPropertyListWriteInvalidError, "The property list cannot be written."));
        return std::nullopt;
    }
    NSData data(bytes, length);
    std::free(bytes);
    return data;
}

std::optional<PlistValue> NSPropertyListSerialization::propertyListWithData(const NSData& data,
                                                                            NSPropertyListFormat* format,
                                                                            NSErrorPtr* error) {
    const auto& bytes = data.bytes();
    plist_t node = nullptr;
    if (!bytes.empty() && bytes.size() <= std::numeric_limits<uint32_t>::max()) {
        plist_from_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                          &node);
    }
    PlistHandle root(node);
    auto value = fromNode(root.get(), 0);
    if (!value) {
        const char* why =
            bytes.empty() ? "it is empty" : "it is not in a property-list format that can be read";
        NSSetError(error, NSCocoaError(NSPropertyListReadCorruptError,
                                       std::string("The data couldn\u2019t be read because ") + why + "."));
        return std::nullopt;
    }
    if (format) {
        *format =
            plist_is_binary(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()))
                ? NSPropertyListBinaryFormat_v1_0
                : NSPropertyListXMLFormat_v1_0;
    }
    return value;
}

std::optional<PlistValue> NSPropertyListSerialization::propertyListWithContentsOfFile(
    const std::string& path, NSPropertyListFormat* format, NSErrorPtr* error) {
    auto data = NSData::dataWithContentsOfFile(path, error);
    if (!data)
        return std::nullopt;
    NSErrorPtr parseError;
    auto value = propertyListWithData(*data, format, &parseError);
    if (!value) {
        NSSetError(error, NSCocoaError(NSFileReadCorruptFileError,
                                       "The file \u201c" + path +
                                           "\u201d couldn\u2019t be read because it isn\u2019t a valid "
                                           "property list" +
                                           (data->empty() ? " (it is empty)." : "."),
                                       path));
    }
    return value;
}

bool NSPropertyListSerialization::writePropertyList(const PlistValue& plist, const std::string& path,
                                                    NSPropertyListFormat format, NSErrorPtr* error) {
    auto data = dataWithPropertyList(plist, format, error);
    if (!data)
        return false;
    return data->writeToFile(path, true, error);
}
