#include "platform/foundation/NSPathUtilities.h"

#include <filesystem>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/PlatformSettings.h"

namespace {
void makeFolders(const std::string& path) {
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
}

std::string containerRoot() {
    std::string root = PlatformSettings::current().containerRoot;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}
}  // namespace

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
