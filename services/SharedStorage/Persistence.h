#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/PlistValue.h"

// The shared suite as the shared storage reads and writes it.
class Persistence {
public:
    virtual ~Persistence() = default;
    // None removes the entry.
    virtual void set(const std::optional<std::string>& val, const std::string& key) = 0;
    virtual void setInt(long val, const std::string& key) = 0;
    // 0 when there is none.
    virtual long integer(const std::string& key) = 0;
    virtual std::optional<std::string> string(const std::string& key) = 0;
    virtual void removeObject(const std::string& key) = 0;
    virtual PlistDictionary dictionaryRepresentation() = 0;
    // Runs the updates as one change of the suite: what they read is what they change, and
    // their writes are stored together. A store without batches runs them one by one.
    virtual void performBatch(const std::function<void()>& updates) { updates(); }
};
