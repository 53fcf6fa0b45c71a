/*
 * Keeps values of both kinds in one map, so an integer and an object written under the same key
 * replace each other.
 */
#include "platform/foundation/NSCoder.h"

void NSCoder::encodeObject(const std::shared_ptr<NSObject>& object, const std::string& key) {
    values_[key] = object;
}

void NSCoder::encodeInteger(long value, const std::string& key) {
    values_[key] = value;
}

std::shared_ptr<NSObject> NSCoder::decodeObjectForKey(const std::string& key) const {
    auto found = values_.find(key);
    if (found == values_.end())
        return nullptr;
    // get_if yields null for the other kind of value, where std::get would throw
    // bad_variant_access.
    auto* object = std::get_if<std::shared_ptr<NSObject>>(&found->second);
    return object ? *object : nullptr;
}

long NSCoder::decodeIntegerForKey(const std::string& key) const {
    auto found = values_.find(key);
    if (found == values_.end())
        return 0;
    auto* value = std::get_if<long>(&found->second);
    return value ? *value : 0;
}
