/*
 * Builds URL values and reads or sets file attributes through them. The path is stored
 * percent-encoded: the builders encode what they are given, and path() decodes on the way out.
 * Methods that derive a URL copy the parts, edit the path and make the text anew, whereas
 * URLWithString keeps the caller's text. The backup flag lives in an extended attribute or, where
 * the file system has none, in a process-wide set behind a mutex.
 */
#include "platform/foundation/NSURL.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <set>
#include <utility>

#include "platform/foundation/FoundationErrors.h"
#include "platform/foundation/NSCharacterSet.h"
#include "platform/foundation/NSFileManager+Ubiquity.h"
#include "platform/foundation/NSString+NSPathUtilities.h"
#include "platform/foundation/NSString+NSStringExtensionMethods.h"
#include "platform/foundation/NSString+NSURLUtilities.h"

namespace {
const char kExcludedAttribute[] = "user.NSURLIsExcludedFromBackup";

std::shared_ptr<NSURL> makeURL(URLParts parts) {
    // The text has to be made before parts is moved from.
    std::string text = parts.string();
    return std::make_shared<NSURL>(std::move(parts), std::move(text));
}

// Where extended attributes are not supported: (device, inode) of excluded files.
std::mutex& excludedMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::set<std::pair<dev_t, ino_t>>& excludedFiles() {
    // These entries last only as long as the process. A rename keeps them, because the inode stays
    // the same.
    static auto* files = new std::set<std::pair<dev_t, ino_t>>;
    return *files;
}

bool unsupported(int code) {
    return code == ENOTSUP || code == EOPNOTSUPP;
}
}  // namespace

NSURL::NSURL(URLParts parts, std::string text) : parts_(std::move(parts)), text_(std::move(text)) {}

std::shared_ptr<NSURL> NSURL::URLWithString(const std::string& text) {
    auto parts = URLParts::parse(text);
    if (!parts)
        return nullptr;
    return std::make_shared<NSURL>(std::move(*parts), text);
}

std::shared_ptr<NSURL> NSURL::fileURLWithPath(const std::string& path) {
    if (path.empty())
        return nullptr;
    // A trailing slash settles it without touching the disk. Otherwise the disk is asked, and a
    // path that does not exist counts as a file.
    bool isDirectory = path.back() == '/';
    if (!isDirectory) {
        struct stat info {};
        isDirectory = ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    return fileURLWithPath(path, isDirectory);
}

std::shared_ptr<NSURL> NSURL::fileURLWithPath(const std::string& path, bool isDirectory) {
    if (path.empty())
        return nullptr;
    std::string absolute = path;
    // A relative path is resolved now, so a later change of the working directory does not move
    // the URL.
    if (absolute[0] != '/') {
        std::error_code ignored;
        absolute = NSPathUtilities::stringByAppendingPathComponent(
            std::filesystem::current_path(ignored).string(), absolute);
    }
    // Appending an empty component only tidies: "/tmp//a/" becomes "/tmp/a". That drops the
    // trailing slash, so a directory gets it back below; the root still has its own.
    absolute = NSPathUtilities::stringByAppendingPathComponent(absolute, "");
    if (isDirectory && absolute.back() != '/')
        absolute += "/";
    URLParts parts;
    parts.scheme = "file";
    // Empty is not the same as unset: host() answers "" here, but nullopt for a URL without a
    // host.
    parts.host = "";
    parts.path = NSURLUtilities::stringByAddingPercentEncodingWithAllowedCharacters(
        absolute, NSCharacterSet::URLPathAllowedCharacterSet());
    return makeURL(std::move(parts));
}

std::optional<std::string> NSURL::host() const {
    if (!parts_.host)
        return std::nullopt;
    std::string host = *parts_.host;
    // An IPv6 literal loses its brackets, "[::1]" giving "::1", and is not percent-decoded.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        return host.substr(1, host.size() - 2);
    return NSURLUtilities::stringByDecodingWellFormedPercentEscapes(host);
}

std::string NSURL::path() const {
    // Byte-wise: file paths need not be UTF-8. The escapes were checked when the URL was parsed.
    std::string path = NSURLUtilities::stringByDecodingWellFormedPercentEscapes(parts_.path);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string NSURL::lastPathComponent() const {
    // Works on the decoded path, so an escaped slash separates too: "/a%2Fb" gives "b".
    return NSPathUtilities::lastPathComponent(path());
}

std::string NSURL::pathExtension() const {
    return NSPathUtilities::pathExtension(path());
}

bool NSURL::isFileURL() const {
    if (!parts_.scheme || parts_.scheme->size() != 4)
        return false;
    return NSStringExtensionMethods::lowercaseString(*parts_.scheme) == "file";
}

bool NSURL::hasDirectoryPath() const {
    // Asks the stored path, because path() strips the trailing slash that marks a directory.
    return !parts_.path.empty() && parts_.path.back() == '/';
}

std::shared_ptr<NSURL> NSURL::URLByAppendingPathComponent(const std::string& component) const {
    return URLByAppendingPathComponent(component, !component.empty() && component.back() == '/');
}

std::shared_ptr<NSURL> NSURL::URLByAppendingPathComponent(const std::string& component,
                                                          bool isDirectory) const {
    URLParts parts = parts_;
    std::string encoded = NSURLUtilities::stringByAddingPercentEncodingWithAllowedCharacters(
        component, NSCharacterSet::URLPathAllowedCharacterSet());
    while (!encoded.empty() && encoded.front() == '/') encoded.erase(encoded.begin());
    while (!encoded.empty() && encoded.back() == '/') encoded.pop_back();
    // After a host the path must start with a slash. Without a host an empty path stays relative,
    // so adding "a" gives just "a".
    if (parts.path.empty() && parts.host)
        parts.path = "/";
    if (!parts.path.empty() && parts.path.back() != '/')
        parts.path += "/";
    parts.path += encoded;
    // An empty component adds no second slash to the one placed above.
    if (isDirectory && !encoded.empty())
        parts.path += "/";
    return makeURL(std::move(parts));
}

std::shared_ptr<NSURL> NSURL::URLByDeletingLastPathComponent() const {
    URLParts parts = parts_;
    std::string path = parts.path;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // The slash itself is kept, so the result is a directory: "/a/b/" is trimmed to "/a/b" and cut
    // to "/a/", and "/" stays "/". A lone relative name such as "b" becomes "./".
    auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        parts.path = "./";
    } else {
        parts.path = path.substr(0, slash + 1);
    }
    return makeURL(std::move(parts));
}

bool NSURL::setResourceValue(const PlistValue& value, const std::string& key, NSErrorPtr* error) const {
    if (!isFileURL()) {
        NSSetError(error, NSCocoaError(NSFileWriteUnknownError, "Resource values need a file URL: " + text_));
        return false;
    }
    std::string file = path();
    if (key != NSURLIsExcludedFromBackupKey) {
        NSSetError(error, NSCocoaError(NSFileWriteUnknownError,
                                       "The resource value " + key + " cannot be set.", file));
        return false;
    }
    // A boolean is taken as it is, a number counts as true when not zero, and a value of another
    // type clears the flag.
    bool excluded = value.boolean().value_or(value.number().value_or(0) != 0);
    struct stat info {};
    // Reports a missing file before any change, and supplies the device and inode that the
    // fallback set uses as its key.
    if (::stat(file.c_str(), &info) != 0) {
        NSSetError(error, NSFileErrorWithErrno(errno, NSFileOperation::Write, file));
        return false;
    }
    int result = excluded ? ::setxattr(file.c_str(), kExcludedAttribute, "1", 1, 0)
                          : ::removexattr(file.c_str(), kExcludedAttribute);
    // Clearing a flag that was not set fails with ENODATA; the file is already in the wanted
    // state, so that is success.
    if (result != 0 && !excluded && errno == ENODATA)
        result = 0;
    // errno still comes from the attribute call above. Another system call placed in between could
    // overwrite it and send the code down the wrong branch.
    if (result != 0 && unsupported(errno)) {
        std::lock_guard lock(excludedMutex());
        auto id = std::make_pair(info.st_dev, info.st_ino);
        if (excluded) {
            excludedFiles().insert(id);
        } else {
            excludedFiles().erase(id);
        }
        return true;
    }
    if (result != 0) {
        NSSetError(error, NSFileErrorWithErrno(errno, NSFileOperation::Write, file));
        return false;
    }
    return true;
}

bool NSURL::getResourceValue(std::optional<PlistValue>& value, const std::string& key,
                             NSErrorPtr* error) const {
    // Emptied first, so that a failed read does not leave an old value behind.
    value.reset();
    if (!isFileURL()) {
        NSSetError(error, NSCocoaError(NSFileReadUnknownError, "Resource values need a file URL: " + text_));
        return false;
    }
    std::string file = path();
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        NSSetError(error, NSFileErrorWithErrno(errno, NSFileOperation::Read, file));
        return false;
    }
    if (key == NSURLIsDirectoryKey) {
        value = PlistValue(S_ISDIR(info.st_mode));
    } else if (key == NSURLIsUbiquitousItemKey) {
        value = PlistValue(NSFileManagerUbiquity::isUbiquitousItemPath(file));
    } else if (key == NSURLIsExcludedFromBackupKey) {
        char flag = 0;
        // The buffer holds the single byte that setResourceValue writes. A longer value makes the
        // call fail with ERANGE, which is reported as a read error below.
        ssize_t length = ::getxattr(file.c_str(), kExcludedAttribute, &flag, 1);
        if (length < 0 && unsupported(errno)) {
            std::lock_guard lock(excludedMutex());
            value = PlistValue(excludedFiles().count({info.st_dev, info.st_ino}) > 0);
        } else if (length < 0 && errno != ENODATA) {
            NSSetError(error, NSFileErrorWithErrno(errno, NSFileOperation::Read, file));
            return false;
        } else {
            // A missing attribute arrives here with length -1 and reads as false.
            value = PlistValue(length > 0 && flag == '1');
        }
    }
    // A key that none of the branches knows also ends here: the answer is true, with value left
    // empty.
    return true;
}
