/*
 * Finds an app folder's settings and resources on disk. A bundle holds little more than its path:
 * Info.plist is loaded on the first lookup and then kept for the life of the object, while
 * resource lookups go to the file system on each call. The typed readers work on that one loaded
 * dictionary, and the URL variants wrap the path lookups. The main bundle is one shared object
 * behind a mutex, replaced when the configured path changes, which is also what makes a new
 * Info.plist load happen for it.
 */
#include "platform/foundation/NSBundle.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string_view>

#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPropertyListSerialization.h"
#include "platform/foundation/NSString+NSPathUtilities.h"
#include "platform/foundation/NSString+NSStringExtensionMethods.h"
#include "platform/foundation/PlatformSettings.h"

namespace {
// The mutex and the slot below are allocated once and never freed, so they still exist for code
// that runs while other statics are being destroyed.
std::mutex& mainBundleMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::shared_ptr<NSBundle>& mainBundleSlot() {
    static auto* bundle = new std::shared_ptr<NSBundle>;
    return *bundle;
}

// A relative path whose components are all ordinary names: it cannot leave the folder
// it is joined to.
bool staysInside(const std::string& relative) {
    // Empty stands for the bundle folder itself, as when no subdirectory is given.
    if (relative.empty())
        return true;
    // A NUL byte would end the path early in system calls, so the path checked here would differ
    // from the path opened.
    if (relative[0] == '/' || relative.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    // Walks the components between slashes: "a/../b" is refused at its second component, while
    // "a..b" passes because only a whole ".." counts. The bound is inclusive so that the empty
    // component after a trailing slash is still a valid start; the step past it ends the loop.
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        if (relative.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// Follows symbolic links, so a dangling link counts as missing. So does a path that stat cannot
// reach for lack of permission.
bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

// Drops trailing slashes but keeps a lone "/": "/app//" is stored as "/app". mainBundle() relies
// on this form when it compares paths.
NSBundle::NSBundle(std::string path) : path_(std::move(path)) {
    while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
}

std::shared_ptr<NSBundle> NSBundle::mainBundle() {
    // Asked many times per web request: the settings are compared in place, not copied.
    std::lock_guard lock(mainBundleMutex());
    auto& bundle = mainBundleSlot();
    PlatformSettings::read([&](const PlatformSettings& settings) {
        // Trimmed the same way as in the constructor. Otherwise a setting of "/app/" would never
        // equal the stored "/app", and each call would build a new bundle and lose the loaded
        // Info.plist. The view points into the settings, so it must not outlive this callback.
        std::string_view path = settings.mainBundlePath;
        while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
        if (!bundle || bundle->bundlePath() != path)
            bundle = std::make_shared<NSBundle>(std::string(path));
    });
    return bundle;
}

// Only the folder is checked; a missing Info.plist shows up later, as an empty dictionary.
std::shared_ptr<NSBundle> NSBundle::bundleWithPath(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return nullptr;
    return std::make_shared<NSBundle>(path);
}

std::shared_ptr<NSBundle> NSBundle::bundleWithURL(const std::shared_ptr<NSURL>& url) {
    if (!url || !url->isFileURL())
        return nullptr;
    return bundleWithPath(url->path());
}

std::shared_ptr<NSURL> NSBundle::bundleURL() const {
    if (path_.empty())
        return nullptr;
    return NSURL::fileURLWithPath(path_, true);
}

// Concurrent first callers wait for a single load. The early returns complete the call_once too,
// so a failed read is logged once and not retried by this object. The returned reference points
// into the bundle: hold the shared pointer while using it.
const PlistDictionary& NSBundle::infoDictionary() const {
    std::call_once(infoOnce_, [this] {
        // No folder configured is no error: a bare test process has no app package.
        if (path_.empty())
            return;
        std::string file = NSPathUtilities::stringByAppendingPathComponent(path_, "Info.plist");
        NSErrorPtr error;
        auto plist = NSPropertyListSerialization::propertyListWithContentsOfFile(file, nullptr, &error);
        if (!plist) {
            NSLog("[NSBundle] Cannot read the information of the bundle at %s: %s", path_.c_str(),
                  error ? error->localizedDescription().c_str() : file.c_str());
            return;
        }
        if (!plist->isDictionary()) {
            NSLog("[NSBundle] Cannot read the information of the bundle at %s: %s is not a dictionary",
                  path_.c_str(), file.c_str());
            return;
        }
        info_ = std::move(*plist->mutableDictionary());
    });
    return info_;
}

std::optional<PlistValue> NSBundle::objectForInfoDictionaryKey(const std::string& key) const {
    const auto& info = infoDictionary();
    auto it = info.find(key);
    if (it == info.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::string> NSBundle::bundleIdentifier() const {
    return stringForInfoDictionaryKey("CFBundleIdentifier");
}

std::optional<std::string> NSBundle::stringForInfoDictionaryKey(const std::string& key) const {
    const auto& info = infoDictionary();
    auto it = info.find(key);
    if (it == info.end() || !it->second.isString())
        return std::nullopt;
    return *it->second.string();
}

std::optional<bool> NSBundle::boolForInfoDictionaryKey(const std::string& key) const {
    const auto& info = infoDictionary();
    auto it = info.find(key);
    if (it == info.end())
        return std::nullopt;
    const PlistValue& value = it->second;
    // Tests whether the value is a boolean, not whether it is true, so a stored false is returned
    // here and does not fall through to the number and text cases.
    if (auto flag = value.boolean())
        return *flag;
    if (auto number = value.number())
        return *number != 0;
    if (auto* text = value.string())
        return NSStringExtensionMethods::boolValue(*text);
    return std::nullopt;
}

std::optional<std::string> NSBundle::pathForResource(const std::string& name, const std::string& type) const {
    return pathForResource(name, type, {});
}

std::optional<std::string> NSBundle::pathForResource(const std::string& name, const std::string& type,
                                                     const std::string& subdirectory) const {
    if (path_.empty() || name.empty())
        return std::nullopt;
    // Removes one leading dot only: "icon" with ".png" or "png" becomes "icon.png", and in
    // subdirectory "img" of "/app" the candidate is "/app/img/icon.png".
    std::string extension = !type.empty() && type[0] == '.' ? type.substr(1) : type;
    std::string fileName = extension.empty() ? name : name + "." + extension;
    // The joined file name is checked, which covers name and type together: a ".." component
    // brought in by the type is refused as well. A name may still contain slashes, as in
    // "img/icon".
    if (!staysInside(subdirectory) || !staysInside(fileName))
        return std::nullopt;
    std::string folder = NSPathUtilities::stringByAppendingPathComponent(path_, subdirectory);
    std::string candidate = NSPathUtilities::stringByAppendingPathComponent(folder, fileName);
    if (!exists(candidate))
        return std::nullopt;
    return candidate;
}

std::shared_ptr<NSURL> NSBundle::URLForResource(const std::string& name, const std::string& extension) const {
    return URLForResource(name, extension, {});
}

std::shared_ptr<NSURL> NSBundle::URLForResource(const std::string& name, const std::string& extension,
                                                const std::string& subdirectory) const {
    auto path = pathForResource(name, extension, subdirectory);
    return path ? NSURL::fileURLWithPath(*path) : nullptr;
}

// Lists one level, without descending into subfolders; folders that match are included.
std::vector<std::string> NSBundle::pathsForResourcesOfType(const std::string& type,
                                                           const std::string& subdirectory) const {
    std::vector<std::string> paths;
    if (path_.empty() || !staysInside(subdirectory))
        return paths;
    std::string extension = !type.empty() && type[0] == '.' ? type.substr(1) : type;
    std::string folder = NSPathUtilities::stringByAppendingPathComponent(path_, subdirectory);
    std::error_code error;
    // The error_code forms keep a missing folder from throwing: the loop then does not run. If
    // reading fails midway, the entries collected so far are still returned.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::string entry = it->path().string();
        if (extension.empty() || NSPathUtilities::pathExtension(entry) == extension)
            paths.push_back(entry);
    }
    // Directory order is unspecified, so sorting makes the result repeatable. The comparison is by
    // bytes: "/app/B" comes before "/app/a".
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string NSBundle::description() const {
    return "NSBundle <" + path_ + ">";
}
