/*
 * Counts the process's access grants to files outside the app's container, and turns file URLs
 * into bookmarks and back. Starting and stopping access meet in one mutex-guarded table keyed by
 * real path, so each start needs its own stop, whichever link to the item either URL uses.
 * Bookmarks leave that table alone: a bookmark holds the real path with its device and inode, and
 * resolving it looks the path up again without granting access.
 */
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/foundation/FoundationErrors.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/foundation/ScriptValue.h"

namespace {

const char kBookmarkMagic[] = "cvx-bookmark\n";

std::mutex& grantsMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
// Grants by real path.
std::map<std::string, int>& grants() {
    static auto* table = new std::map<std::string, int>;
    return *table;
}

std::optional<std::string> realPathOf(const std::string& path) {
    char resolved[PATH_MAX];
    // realpath fails for an item that does not exist, so no grant or bookmark is made for one.
    if (!::realpath(path.c_str(), resolved))
        return std::nullopt;
    return std::string(resolved);
}

// The grant key of a URL that needs one: an existing item outside the app's container.
std::optional<std::string> grantKey(const NSURL& url) {
    if (!url.isFileURL())
        return std::nullopt;
    auto item = realPathOf(url.path());
    if (!item)
        return std::nullopt;
    auto container = realPathOf(PlatformSettings::current().containerRoot);
    // The added slash keeps siblings out: with the container at /data/app, /data/app2/x is
    // outside. If the container has no real path, every existing file needs a grant.
    if (container && (*item == *container || item->starts_with(*container + "/")))
        return std::nullopt;
    return item;
}

}  // namespace

bool NSURL::startAccessingSecurityScopedResource() const {
    auto key = grantKey(*this);
    if (!key)
        return false;
    std::lock_guard lock(grantsMutex());
    ++grants()[*key];
    return true;
}

void NSURL::stopAccessingSecurityScopedResource() const {
    if (!isFileURL())
        return;
    auto item = realPathOf(path());
    if (!item)
        return;
    std::lock_guard lock(grantsMutex());
    auto found = grants().find(*item);
    // Two starts leave 2, so the first stop leaves 1 and the second erases the entry. A stop
    // without a start finds none.
    if (found != grants().end() && --found->second <= 0)
        grants().erase(found);
}

int NSURL::securityScopedAccessCount(const std::string& path) {
    auto item = realPathOf(path);
    std::lock_guard lock(grantsMutex());
    auto found = item ? grants().find(*item) : grants().end();
    return found == grants().end() ? 0 : found->second;
}

std::optional<NSData> NSURL::bookmarkDataWithOptions(NSURLBookmarkCreationOptions, NSErrorPtr* error) const {
    if (!isFileURL()) {
        NSSetError(error, NSCocoaError(NSFileReadUnsupportedSchemeError,
                                       "The URL " + text_ + " names no file, so it cannot be bookmarked."));
        return std::nullopt;
    }
    std::string itemPath = path();
    auto item = realPathOf(itemPath);
    struct stat info = {};
    if (!item || ::stat(item->c_str(), &info) != 0) {
        NSSetError(error, NSFileErrorWithErrno(errno, NSFileOperation::Read, itemPath));
        return std::nullopt;
    }
    ScriptValue record = {{"path", *item},
                          {"device", static_cast<unsigned long long>(info.st_dev)},
                          {"inode", static_cast<unsigned long long>(info.st_ino)}};
    return NSData::dataWithString(kBookmarkMagic + record.dump());
}

std::shared_ptr<NSURL> NSURL::URLByResolvingBookmarkData(const NSData& data, NSURLBookmarkResolutionOptions,
                                                         bool* isStale, NSErrorPtr* error) {
    if (isStale)
        *isStale = false;
    std::string text = data.string();
    ScriptValue record;
    // Text without the prefix leaves the record null, and unparsable JSON gives a discarded value;
    // neither is an object, so both end in the error below.
    if (text.starts_with(kBookmarkMagic))
        record = ScriptValue::parse(text.substr(sizeof kBookmarkMagic - 1), nullptr, false);
    auto path = record.is_object() ? script::stringForKey(record, "path") : std::nullopt;
    if (!path) {
        NSSetError(error, NSCocoaError(NSFileReadCorruptFileError, "The data is not a bookmark."));
        return nullptr;
    }
    struct stat info = {};
    if (::stat(path->c_str(), &info) != 0) {
        NSSetError(error, NSCocoaError(NSFileNoSuchFileError, "The file doesn't exist.", *path));
        return nullptr;
    }
    // A file replaced at the same path still resolves, but a different inode makes the bookmark
    // stale. A moved file is not searched for.
    if (isStale)
        *isStale = record.value("device", 0ull) != static_cast<unsigned long long>(info.st_dev) ||
                   record.value("inode", 0ull) != static_cast<unsigned long long>(info.st_ino);
    return fileURLWithPath(*path, S_ISDIR(info.st_mode));
}
