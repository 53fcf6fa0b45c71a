/*
 * A keychain kept as a property list file, one array of dictionaries for the app. Lookup, add and
 * delete check their arguments first, then hand a body to withKeychainItems, which takes the
 * locks, reads the whole file and passes the items in. Nothing is cached between calls, so changes
 * by another process are seen, and a body that changes the items must write them back itself.
 */
#include "platform/security/SecItem.h"

#include <filesystem>
#include <functional>
#include <mutex>

#include "platform/foundation/FileIO.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSPropertyListSerialization.h"

namespace {

std::mutex keychainMutex;

// The keys left out here steer a call or carry the stored value; they do not describe an item, so
// matching ignores them.
bool isAttributeKey(const std::string& key) {
    return key != kSecReturnData && key != kSecMatchLimit && key != kSecValueData;
}

// The item must have each attribute of the query with an equal value. Extra attributes of the item
// do not matter, so a query with just a class matches all items of that class.
bool matches(const PlistDictionary& item, const PlistDictionary& query) {
    for (const auto& [key, value] : query) {
        if (!isAttributeKey(key))
            continue;
        auto found = item.find(key);
        if (found == item.end() || !(found->second == value))
            return false;
    }
    return true;
}

// The items of the keychain; none when the file exists but cannot be read as one.
std::optional<PlistArray> readItems(const std::string& path) {
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored))
        return PlistArray{};
    auto plist = NSPropertyListSerialization::propertyListWithContentsOfFile(path);
    // Kept apart from the empty keychain above: if a damaged file counted as empty, the next add
    // would overwrite it with a single item.
    if (!plist || !plist->array())
        return std::nullopt;
    return *plist->array();
}

bool writeItems(const std::string& path, const PlistArray& items) {
    auto data =
        NSPropertyListSerialization::dataWithPropertyList(PlistValue(items), NSPropertyListBinaryFormat_v1_0);
    // Mode 0600 lets only the file's owner read and write it.
    return data && fileio::writeFileAtomically(path, data->bytes().data(), data->length(), nullptr, 0600);
}

const PlistValue* attribute(const PlistDictionary& dictionary, const char* key) {
    auto found = dictionary.find(key);
    return found == dictionary.end() ? nullptr : &found->second;
}

}  // namespace

std::string SecKeychainFilePath() {
    auto identifier = NSBundle::mainBundle()->bundleIdentifier();
    // The identifier becomes a file name, so one that is missing or unsuitable for that falls back
    // to "app".
    std::string group = identifier && isSafeFileName(*identifier) ? *identifier : "app";
    return deviceFolderPath("Keychain") + "/" + group + ".plist";
}

// Runs a change or a lookup on the keychain's items under the process's and the file's
// locks; an unreadable file answers errSecIO.
static OSStatus withKeychainItems(
    const std::function<OSStatus(const std::string& path, PlistArray& items)>& body) {
    std::string path = SecKeychainFilePath();
    // The mutex covers threads of this process and the file lock covers other processes; both are
    // held until the body returns. The mutex is not recursive, so a body must not call a SecItem
    // function.
    std::lock_guard lock(keychainMutex);
    fileio::ExclusiveFileLock fileLock(path);
    auto items = readItems(path);
    if (!items)
        return errSecIO;
    return body(path, *items);
}

OSStatus SecItemCopyMatching(const PlistDictionary& query, std::optional<PlistValue>* result) {
    if (!attribute(query, kSecClass))
        return errSecParam;
    return withKeychainItems([&](const std::string&, PlistArray& items) -> OSStatus {
        // Answers the first match in stored order; kSecMatchLimit is not consulted.
        for (const auto& item : items) {
            const auto* fields = item.dictionary();
            if (!fields || !matches(*fields, query))
                continue;
            // A null result just asks whether the item exists. Otherwise the caller gets the value
            // data if kSecReturnData is true, else the attributes without it. When nothing
            // matches, the result is left untouched.
            if (result) {
                auto wantsData = attribute(query, kSecReturnData);
                if (wantsData && wantsData->boolean().value_or(false)) {
                    const auto* value = attribute(*fields, kSecValueData);
                    *result = value ? std::optional<PlistValue>(*value) : std::nullopt;
                } else {
                    PlistDictionary attributes = *fields;
                    attributes.erase(kSecValueData);
                    *result = PlistValue(std::move(attributes));
                }
            }
            return errSecSuccess;
        }
        return errSecItemNotFound;
    });
}

OSStatus SecItemAdd(const PlistDictionary& attributes) {
    const auto* itemClass = attribute(attributes, kSecClass);
    const auto* value = attribute(attributes, kSecValueData);
    if (!itemClass || !value || !value->isData())
        return errSecParam;
    PlistDictionary item;
    for (const auto& [key, field] : attributes) {
        if (key != kSecReturnData && key != kSecMatchLimit)
            item[key] = field;
    }
    // Uniqueness of a generic password: its class, account and service.
    PlistDictionary identity{{kSecClass, *itemClass}};
    // A field that is not given is left out of the identity and so matches anything: adding an
    // account without a service collides with that account under any service. The value data plays
    // no part, so storing a new value means deleting the item first.
    for (const char* key : {kSecAttrAccount, kSecAttrService}) {
        if (const auto* field = attribute(attributes, key))
            identity[key] = *field;
    }
    return withKeychainItems([&](const std::string& path, PlistArray& items) -> OSStatus {
        for (const auto& existing : items) {
            const auto* fields = existing.dictionary();
            if (fields && matches(*fields, identity))
                return errSecDuplicateItem;
        }
        items.push_back(PlistValue(std::move(item)));
        return writeItems(path, items) ? errSecSuccess : errSecIO;
    });
}

OSStatus SecItemDelete(const PlistDictionary& query) {
    if (!attribute(query, kSecClass))
        return errSecParam;
    return withKeychainItems([&](const std::string& path, PlistArray& items) -> OSStatus {
        // Unlike a lookup, this takes all matching items, not just the first.
        auto removed = std::erase_if(items, [&](const PlistValue& item) {
            const auto* fields = item.dictionary();
            return fields && matches(*fields, query);
        });
        // Returns before writing, so a delete that finds nothing leaves the file alone.
        if (removed == 0)
            return errSecItemNotFound;
        return writeItems(path, items) ? errSecSuccess : errSecIO;
    });
}
