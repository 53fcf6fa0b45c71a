/*
 * Joins the platform's defaults class and the Persistence interface in one object, so that callers
 * of either side reach the same logged overrides. The short Persistence names forward to the
 * overridden NSUserDefaults methods, which gives one log line per call. The dictionary and batch
 * calls go to the base class and add no line here.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSUserDefaults.h"
#include "services/SharedStorage/Persistence.h"

// The shared suite: the app group's user defaults, logging every read, write and removal,
// whoever makes it.
class WrappedUserDefaults : public NSUserDefaults, public Persistence {
public:
    explicit WrappedUserDefaults(std::string suiteName) : NSUserDefaults(std::move(suiteName)) {}

    long integerForKey(const std::string& key) const override;
    std::optional<std::string> stringForKey(const std::string& key) const override;
    void removeObjectForKey(const std::string& key) override;

    void set(const std::optional<std::string>& val, const std::string& key) override;
    void setInt(long val, const std::string& key) override;
    long integer(const std::string& key) override { return integerForKey(key); }
    std::optional<std::string> string(const std::string& key) override { return stringForKey(key); }
    void removeObject(const std::string& key) override { removeObjectForKey(key); }
    // Qualified because both bases use this name: without the class name the call would recurse
    // into itself.
    PlistDictionary dictionaryRepresentation() override { return NSUserDefaults::dictionaryRepresentation(); }
    void performBatch(const std::function<void()>& updates) override { performBatchUpdates(updates); }
};
