#include "platform/foundation/NSPathUtilities.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/PlatformSettings.h"

namespace {
// Containers are private to the user, as on the phone: anything in an app-group folder can
// change what the apps sharing it read (their configuration included), so the folders this
// makes are 0700 whatever the umask; folders that exist keep their mode.
void makeFolders(const std::string& path) {
    // A folder that is there has its parents too: nothing to make, which is the case on
    // nearly every call (the home folder is asked for on every read of the defaults).
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return;
    std::error_code ignored;
    std::filesystem::path partial;
    for (const auto& part : std::filesystem::path(path)) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) == 0)
            std::filesystem::permissions(partial, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, ignored);
    }
}

std::string containerRoot() {
    std::string root = PlatformSettings::current().containerRoot;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}
}  // namespace

std::string deviceFolderPath(const std::string& name) {
    std::string path = containerRoot() + "/Device/" + name;
    makeFolders(path);
    return path;
}

bool isSafeFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::string NSHomeDirectory() {
    auto identifier = NSBundle::mainBundle()->bundleIdentifier();
    std::string name = identifier && isSafeFileName(*identifier) ? *identifier : "app";
    std::string home = containerRoot() + "/Containers/" + name;
    for (const char* folder : {"/Documents", "/Library/Caches", "/Library/Preferences", "/tmp"}) {
        makeFolders(home + folder);
    }
    return home;
}

std::string NSTemporaryDirectory() {
    return NSHomeDirectory() + "/tmp/";
}

std::vector<std::string> NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory directory,
                                                             NSSearchPathDomainMask domainMask,
                                                             bool expandTilde) {
    if (!(domainMask & NSUserDomainMask))
        return {};
    const char* relative = nullptr;
    switch (directory) {
        case NSDocumentDirectory:
            relative = "/Documents";
            break;
        case NSLibraryDirectory:
            relative = "/Library";
            break;
        case NSCachesDirectory:
            relative = "/Library/Caches";
            break;
        case NSApplicationSupportDirectory:
            relative = "/Library/Application Support";
            break;
        default:
            return {};
    }
    std::string home = NSHomeDirectory();
    return {(expandTilde ? home : std::string("~")) + relative};
}

std::optional<std::string> appGroupContainerPath(const std::string& groupIdentifier) {
    if (!isSafeFileName(groupIdentifier))
        return std::nullopt;
    std::string path = containerRoot() + "/Shared/AppGroup/" + groupIdentifier;
    makeFolders(path);
    return path;
}
