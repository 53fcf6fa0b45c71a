/*
 * Looks settings up in the main bundle's Info.plist and narrows them to text, a boolean, or the
 * dev or prod half of a dictionary. That half is settled when a reader is built, while values come
 * from the current main bundle at each call. Shared readers sit in one map, guarded by a mutex.
 */
#include "app/InfoPlistReader.h"

#include <map>
#include <mutex>

#include "platform/foundation/NSBundle.h"

InfoPlistReader& InfoPlistReader::sharedInstance() {
    // One per main bundle, which a test process changes between its cases; each lives as long
    // as the process, as a caller may keep it.
    static auto* mutex = new std::mutex;
    static auto* readers = new std::map<std::string, std::unique_ptr<InfoPlistReader>>;
    auto bundle = NSBundle::mainBundle();
    std::lock_guard lock(*mutex);
    // A path seen for the first time gets an empty pointer here, which the next step fills. The
    // map owns readers through pointers, so returned references survive its growth.
    auto& reader = (*readers)[bundle->bundlePath()];
    if (!reader)
        reader = std::make_unique<InfoPlistReader>(isDevBundleIdentifier(bundle->bundleIdentifier()));
    return *reader;
}

bool InfoPlistReader::isDevBundleIdentifier(const std::optional<std::string>& bundleIdentifier) {
    static const std::string suffix = ".dev";
    // The size test comes first because the subtraction would wrap on shorter text: "dev" is
    // refused, while "a.dev" compares from position 1.
    return bundleIdentifier && bundleIdentifier->size() >= suffix.size() &&
           bundleIdentifier->compare(bundleIdentifier->size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::optional<std::string> InfoPlistReader::getStringValueForKey(const std::string& key) const {
    return NSBundle::mainBundle()->stringForInfoDictionaryKey(key);
}

bool InfoPlistReader::getBooleanValueForKey(const std::string& key) const {
    return NSBundle::mainBundle()->boolForInfoDictionaryKey(key).value_or(false);
}

std::optional<std::string> InfoPlistReader::getDevProdDictionaryValueForKey(const std::string& key) const {
    auto dictionary = NSBundle::mainBundle()->objectForInfoDictionaryKey(key);
    if (!dictionary)
        return std::nullopt;
    const PlistValue* entry = dictionary->valueForKey(isDev_ ? "dev" : "prod");
    // An entry that is not text counts as missing.
    if (!entry || !entry->string())
        return std::nullopt;
    return *entry->string();
}

bool InfoPlistReader::hasHealthPermissionStrings() const {
    auto bundle = NSBundle::mainBundle();
    return bundle->objectForInfoDictionaryKey("NSHealthShareUsageDescription").has_value() &&
           bundle->objectForInfoDictionaryKey("NSHealthUpdateUsageDescription").has_value();
}
