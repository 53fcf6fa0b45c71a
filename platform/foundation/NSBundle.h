#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/PlistValue.h"

// An app package: a folder with an Info.plist and the app's resources (the folder itself
// is the resource folder, as on the phone).
class NSBundle : public NSObject {
public:
    // Use the factories.
    explicit NSBundle(std::string path);

    // The folder named by PlatformSettings::mainBundlePath; a new bundle object whenever
    // that setting has changed since the last call. Never nil: with no folder set it is
    // a bundle without information or resources.
    static std::shared_ptr<NSBundle> mainBundle();
    // Nil unless path names a folder.
    static std::shared_ptr<NSBundle> bundleWithPath(const std::string& path);
    static std::shared_ptr<NSBundle> bundleWithURL(const std::shared_ptr<NSURL>& url);

    const std::string& bundlePath() const { return path_; }
    const std::string& resourcePath() const { return path_; }
    std::shared_ptr<NSURL> bundleURL() const;
    std::shared_ptr<NSURL> resourceURL() const { return bundleURL(); }

    // Info.plist (XML or binary), read once. A missing, unreadable or malformed file, or
    // one whose top level is not a dictionary, is logged and reads as empty.
    const PlistDictionary& infoDictionary() const;
    std::optional<PlistValue> objectForInfoDictionaryKey(const std::string& key) const;
    // CFBundleIdentifier when it is text.
    std::optional<std::string> bundleIdentifier() const;
    // Typed reads of Info.plist: nullopt when the key is missing or of another type.
    // Booleans also take numbers (non-zero) and the texts "YES"/"true"/"1"/"NO"/...
    std::optional<std::string> stringForInfoDictionaryKey(const std::string& key) const;
    std::optional<bool> boolForInfoDictionaryKey(const std::string& key) const;

    // <bundle>/[subdirectory/]name[.type]: the path when such a file or folder exists.
    // An empty type means name is the whole file name; a leading "." of type is
    // ignored. Nullopt for a name, type or subdirectory that is absolute or has a ".."
    // component: resources never come from outside the bundle.
    std::optional<std::string> pathForResource(const std::string& name, const std::string& type) const;
    std::optional<std::string> pathForResource(const std::string& name, const std::string& type,
                                               const std::string& subdirectory) const;
    std::shared_ptr<NSURL> URLForResource(const std::string& name, const std::string& extension) const;
    std::shared_ptr<NSURL> URLForResource(const std::string& name, const std::string& extension,
                                          const std::string& subdirectory) const;
    // Every entry of <bundle>/[subdirectory] with the extension type (every entry for an
    // empty type), as sorted full paths; empty when the folder is missing or refused.
    std::vector<std::string> pathsForResourcesOfType(const std::string& type,
                                                     const std::string& subdirectory = {}) const;

    std::string description() const override;

private:
    std::string path_;
    mutable std::once_flag infoOnce_;
    mutable PlistDictionary info_;
};

using NSBundlePtr = std::shared_ptr<NSBundle>;
