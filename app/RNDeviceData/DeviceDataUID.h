#pragma once

#include <optional>
#include <string>

#include "platform/foundation/PlistValue.h"

// The device's identifier for the app, kept twice so that either copy restores the
// other: in the keychain (a generic password whose account and service are both the key,
// readable at all times) and in the standard user defaults under the key. It is found,
// in this order, in this object, the keychain, the user defaults, the vendor's
// identifier, or made as a new random UUID; every uid() then saves it where it is
// missing. Keychain failures count as absence. Any thread.
class DeviceDataUID {
public:
    static constexpr const char* kDefaultKey = "deviceUID";

    DeviceDataUID() : uidKey_(kDefaultKey) {}
    explicit DeviceDataUID(std::string key) : uidKey_(std::move(key)) {}

    std::string uid();
    // Stores the identifier found in the stores that lack it.
    void save();

    const std::string& uidKey() const { return uidKey_; }

    // The keychain query of the item (class, account, service).
    static PlistDictionary keychainItemForKey(const std::string& key, const std::string& service);
    static std::optional<std::string> valueForKeychainKey(const std::string& key, const std::string& service);
    // Adds the item; a failure is ignored.
    static void setValue(const std::string& value, const std::string& key, const std::string& service);
    static std::optional<std::string> valueForUserDefaultsKey(const std::string& key);
    // Stores the value and writes the defaults out.
    static void setValue(const std::string& value, const std::string& key);
    // The vendor's identifier for the app; none while the device cannot tell.
    static std::optional<std::string> appleIFV();
    static std::string randomUUID();

private:
    std::string uidKey_;
    std::optional<std::string> innerUUid_;
};
