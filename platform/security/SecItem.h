#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/PlistValue.h"

// The keychain: items of attributes and a secret value, kept for the app's access group
// (its bundle identifier) in one property-list file readable by the user alone (0600),
// <containerRoot>/Device/Keychain/<access group>.plist. It lives outside the app's
// container, so it outlasts the container as the phone's keychain outlasts an app.
// Queries and attributes are dictionaries keyed by the constants below. Any thread;
// changes are atomic across processes.

using OSStatus = int32_t;
inline constexpr OSStatus errSecSuccess = 0;
inline constexpr OSStatus errSecParam = -50;
inline constexpr OSStatus errSecIO = -36;
inline constexpr OSStatus errSecDuplicateItem = -25299;
inline constexpr OSStatus errSecItemNotFound = -25300;

inline const char* const kSecClass = "class";
inline const char* const kSecClassGenericPassword = "genp";
inline const char* const kSecAttrAccount = "acct";
inline const char* const kSecAttrService = "svce";
inline const char* const kSecAttrAccessible = "pdmn";
inline const char* const kSecAttrAccessibleAlways = "dk";
inline const char* const kSecValueData = "v_Data";
inline const char* const kSecReturnData = "r_Data";
inline const char* const kSecMatchLimit = "m_Limit";
inline const char* const kSecMatchLimitOne = "m_LimitOne";

// The first item whose attributes match every attribute of the query (class included;
// the return and match-limit keys are not attributes). With kSecReturnData true the
// result is its value (data); otherwise its attributes. errSecItemNotFound when none
// matches, errSecIO when the keychain cannot be read.
OSStatus SecItemCopyMatching(const PlistDictionary& query, std::optional<PlistValue>* result);
// Adds an item (kSecClass and kSecValueData required: errSecParam). errSecDuplicateItem
// when an item of that class with the same account and service exists.
OSStatus SecItemAdd(const PlistDictionary& attributes);
// Removes every matching item; errSecItemNotFound when none matched.
OSStatus SecItemDelete(const PlistDictionary& query);

// The keychain file of the running app (tests lose it on purpose).
std::string SecKeychainFilePath();
