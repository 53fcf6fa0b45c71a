/*
 * Puts a log line next to each typed read, write and removal of the suite, then leaves the work to
 * NSUserDefaults. Reads log after the base call because the line shows the value found; writes and
 * removals log before it.
 */
#include "services/SharedStorage/WrappedUserDefaults.h"

#include "services/SharedStorage/StorageUtils.h"

long WrappedUserDefaults::integerForKey(const std::string& key) const {
    // The base class must be named here: an unqualified call would dispatch back to this override
    // and never end.
    long value = NSUserDefaults::integerForKey(key);
    StorageUtils::log("Reading from key: " + key + " value: " + std::to_string(value));
    return value;
}

std::optional<std::string> WrappedUserDefaults::stringForKey(const std::string& key) const {
    auto value = NSUserDefaults::stringForKey(key);
    StorageUtils::log("Reading from key: " + key + " value: " + StorageUtils::loggedValue(value));
    return value;
}

void WrappedUserDefaults::removeObjectForKey(const std::string& key) {
    StorageUtils::log("Removing key: " + key);
    NSUserDefaults::removeObjectForKey(key);
}

void WrappedUserDefaults::set(const std::optional<std::string>& val, const std::string& key) {
    StorageUtils::log("Writing to key: " + key + " value: " + StorageUtils::loggedValue(val));
    // An absent value stays an empty optional instead of becoming an empty string, and is logged
    // above as a write of "undefined".
    setObject(val ? std::optional<PlistValue>(PlistValue(*val)) : std::nullopt, key);
}

void WrappedUserDefaults::setInt(long val, const std::string& key) {
    StorageUtils::log("Writing to key: " + key + " value: " + std::to_string(val));
    setInteger(val, key);
}
