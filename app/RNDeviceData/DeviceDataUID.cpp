/*
 * Finds or makes one lasting identifier and repairs the places it is stored in. uid() tries its
 * sources in turn until one gives a non-empty text, keeps that in innerUUid_, and calls save,
 * which fills whichever store has none. The static helpers do the actual keychain and defaults
 * access and report a failed read as no value.
 */
#include "app/RNDeviceData/DeviceDataUID.h"

#include "platform/foundation/NSUUID.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/security/SecItem.h"
#include "platform/uikit/UIDevice.h"

namespace {
// An empty text identifies nothing: it counts as absent wherever it is read.
std::optional<std::string> nonEmpty(std::optional<std::string> text) {
    if (text && text->empty())
        return std::nullopt;
    return text;
}
}  // namespace

std::string DeviceDataUID::uid() {
    // Each step runs only if those before it found nothing. With an empty keychain item and "A" in
    // the defaults, the result is "A", and save writes "A" to the keychain.
    if (!innerUUid_)
        innerUUid_ = nonEmpty(valueForKeychainKey(uidKey_, uidKey_));
    if (!innerUUid_)
        innerUUid_ = nonEmpty(valueForUserDefaultsKey(uidKey_));
    if (!innerUUid_)
        innerUUid_ = nonEmpty(appleIFV());
    if (!innerUUid_)
        innerUUid_ = randomUUID();
    // Runs even when the value came from memory, so a store cleared since the last call is filled
    // again.
    save();
    return *innerUUid_;
}

void DeviceDataUID::save() {
    if (!innerUUid_)
        return;
    // Only a missing or empty copy is written. If the keychain holds "A" and the defaults "B",
    // uid() returns "A" and "B" stays.
    if (!nonEmpty(valueForUserDefaultsKey(uidKey_)))
        setValue(*innerUUid_, uidKey_);
    if (!nonEmpty(valueForKeychainKey(uidKey_, uidKey_)))
        setValue(*innerUUid_, uidKey_, uidKey_);
}

// Reading, deleting and adding all start from this dictionary, so they address the same item; a
// change here loses sight of items stored earlier.
PlistDictionary DeviceDataUID::keychainItemForKey(const std::string& key, const std::string& service) {
    return {{kSecClass, kSecClassGenericPassword},
            {kSecAttrAccount, key},
            {kSecAttrService, service},
            {kSecAttrAccessible, kSecAttrAccessibleAlways}};
}

std::optional<std::string> DeviceDataUID::valueForKeychainKey(const std::string& key,
                                                              const std::string& service) {
    auto query = keychainItemForKey(key, service);
    query[kSecReturnData] = true;
    query[kSecMatchLimit] = kSecMatchLimitOne;
    std::optional<PlistValue> result;
    if (SecItemCopyMatching(query, &result) != errSecSuccess || !result || !result->data())
        return std::nullopt;
    const auto& bytes = result->data()->bytes();
    return std::string(bytes.begin(), bytes.end());
}

void DeviceDataUID::setValue(const std::string& value, const std::string& key, const std::string& service) {
    auto item = keychainItemForKey(key, service);
    // An unreadable item would make the add a duplicate: it goes first.
    SecItemDelete(item);
    // Added only after the delete, which has to match the item whatever value it holds.
    item[kSecValueData] = NSData::dataWithString(value);
    SecItemAdd(item);
}

std::optional<std::string> DeviceDataUID::valueForUserDefaultsKey(const std::string& key) {
    return NSUserDefaults::standardUserDefaults()->stringForKey(key);
}

void DeviceDataUID::setValue(const std::string& value, const std::string& key) {
    auto defaults = NSUserDefaults::standardUserDefaults();
    defaults->setObject(PlistValue(value), key);
    defaults->synchronize();
}

std::optional<std::string> DeviceDataUID::appleIFV() {
    return UIDevice::currentDevice()->identifierForVendor();
}

std::string DeviceDataUID::randomUUID() {
    return NSUUID().UUIDString();
}
