#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>

#include "platform/foundation/NSObject.h"

// A keyed coder that keeps what is encoded in memory: objects by reference (nothing is
// archived, so decoding hands back the very object that was encoded) and integers by
// value. A key written twice keeps the last value. One thread at a time.
class NSCoder : public NSObject {
public:
    void encodeObject(const std::shared_ptr<NSObject>& object, const std::string& key);
    void encodeInteger(long value, const std::string& key);

    bool containsValueForKey(const std::string& key) const { return values_.contains(key); }
    // nil for a missing key or one that holds an integer.
    std::shared_ptr<NSObject> decodeObjectForKey(const std::string& key) const;
    // 0 for a missing key or one that holds an object.
    long decodeIntegerForKey(const std::string& key) const;

private:
    std::map<std::string, std::variant<std::shared_ptr<NSObject>, long>, std::less<>> values_;
};
