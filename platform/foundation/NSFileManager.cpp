/*
 * Implements file operations over POSIX calls and std::filesystem, reporting failures as Cocoa
 * errors built from errno values. The URL variants turn the URL into a path and hand over to the
 * path variants, which do the work. Copy and move refuse a destination that already exists, and a
 * move across file systems falls back on copy and remove. No state is kept between calls, so each
 * check describes only the moment it was made.
 */
#include "platform/foundation/NSFileManager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/foundation/FileIO.h"
#include "platform/foundation/FoundationErrors.h"
#include "platform/foundation/NSString+NSPathUtilities.h"

namespace fs = std::filesystem;

namespace {
// Returns false in every case, so that a caller can report and leave in one statement.
bool fail(NSErrorPtr* error, int code, NSFileOperation operation, const std::string& path) {
    NSSetError(error, NSFileErrorWithErrno(code, operation, path));
    return false;
}

bool fail(NSErrorPtr* error, const std::error_code& code, NSFileOperation operation,
          const std::string& path) {
    // A zero code would read as success, so EIO stands in for it.
    return fail(error, code.value() ? code.value() : EIO, operation, path);
}

bool pathExists(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a symbolic link whose target is gone still counts as
    // existing. This differs from fileExistsAtPath.
    return ::lstat(path.c_str(), &info) == 0;
}

// The path of a file URL, or a Cocoa error for anything else.
std::optional<std::string> filePath(const std::shared_ptr<NSURL>& url, NSFileOperation operation,
                                    NSErrorPtr* error) {
    if (url && url->isFileURL())
        return url->path();
    // Everything that is not a read, a listing or an attribute query counts as writing, which
    // decides between the write and the read error code.
    bool writing = operation != NSFileOperation::Read && operation != NSFileOperation::List &&
                   operation != NSFileOperation::Attributes;
    NSSetError(error,
               NSCocoaError(writing ? NSFileWriteUnsupportedSchemeError : NSFileReadUnsupportedSchemeError,
                            "The URL \u201c" + (url ? url->absoluteString() : std::string("(nil)")) +
                                "\u201d is not a file URL."));
    return std::nullopt;
}

// Whether path lies in (or is) folder, symbolic links resolved as far as they exist.
bool isInside(const std::string& path, const std::string& folder) {
    std::error_code ignored;
    fs::path inner = fs::weakly_canonical(fs::absolute(path, ignored), ignored);
    fs::path outer = fs::weakly_canonical(fs::absolute(folder, ignored), ignored);
    // Compares whole path components: the folder contains the path when all of its components are
    // matched. For the folder /a/b, /a/b/c is inside, but /a/bc is not, although it starts with
    // the same text.
    auto [outerEnd, innerAt] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return outerEnd == outer.end();
}

const char* typeName(mode_t mode) {
    if (S_ISREG(mode))
        return NSFileTypeRegular;
    if (S_ISDIR(mode))
        return NSFileTypeDirectory;
    if (S_ISLNK(mode))
        return NSFileTypeSymbolicLink;
    if (S_ISSOCK(mode))
        return NSFileTypeSocket;
    if (S_ISCHR(mode))
        return NSFileTypeCharacterSpecial;
    if (S_ISBLK(mode))
        return NSFileTypeBlockSpecial;
    // Named pipes end up here too, as they have no test above.
    return NSFileTypeUnknown;
}
}  // namespace

std::shared_ptr<NSFileManager> NSFileManager::defaultManager() {
    // The shared pointer itself is never destroyed, so the manager stays usable during process
    // exit.
    static auto* manager = new std::shared_ptr<NSFileManager>(std::make_shared<NSFileManager>());
    return *manager;
}

bool NSFileManager::fileExistsAtPath(const std::string& path, bool* isDirectory) const {
    struct stat info {};
    // stat follows links, so a link to a missing target does not exist here. On false, isDirectory
    // is left as it was.
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return false;
    if (isDirectory)
        *isDirectory = S_ISDIR(info.st_mode);
    return true;
}

bool NSFileManager::createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories,
                                          NSErrorPtr* error) const {
    if (path.empty())
        return fail(error, ENOENT, NSFileOperation::Create, path);
    if (!withIntermediateDirectories) {
        // Unlike the branch below, this one fails with EEXIST if the directory is already there.
        if (::mkdir(path.c_str(), 0755) != 0)
            return fail(error, errno, NSFileOperation::Create, path);
        return true;
    }
    std::error_code code;
    fs::create_directories(path, code);
    bool isDirectory = false;
    // Success is judged by what is there now, so an existing directory is fine. If something else
    // has the name and no code was set, EEXIST is reported.
    if (fileExistsAtPath(path, &isDirectory) && isDirectory)
        return true;
    return fail(error, code.value() ? code.value() : EEXIST, NSFileOperation::Create, path);
}

bool NSFileManager::createDirectoryAtURL(const std::shared_ptr<NSURL>& url, bool withIntermediateDirectories,
                                         NSErrorPtr* error) const {
    auto path = filePath(url, NSFileOperation::Create, error);
    // When there is no path, filePath has already set the error.
    return path && createDirectoryAtPath(*path, withIntermediateDirectories, error);
}

bool NSFileManager::copyItemAtPath(const std::string& source, const std::string& destination,
                                   NSErrorPtr* error) const {
    struct stat info {};
    // The link itself is examined, not its target, so a link to a folder is not treated as a
    // folder below.
    if (source.empty() || ::lstat(source.c_str(), &info) != 0) {
        return fail(error, source.empty() ? ENOENT : errno, NSFileOperation::Read, source);
    }
    if (destination.empty())
        return fail(error, ENOENT, NSFileOperation::Copy, destination);
    if (pathExists(destination))
        return fail(error, EEXIST, NSFileOperation::Copy, destination);
    // Copying /a to /a/b would make the copy part of its own source, so it is refused before
    // anything is written.
    if (S_ISDIR(info.st_mode) && isInside(destination, source)) {
        return fail(error, EINVAL, NSFileOperation::Copy, destination);
    }
    std::error_code code;
    // Links are copied as links and their targets are not read.
    fs::copy(source, destination, fs::copy_options::recursive | fs::copy_options::copy_symlinks, code);
    if (code) {
        // Nothing was at the destination at the check above, so what is there now is taken for the
        // unfinished copy and removed. A second error code keeps a failure of this cleanup from
        // hiding the real cause.
        std::error_code ignored;
        fs::remove_all(destination, ignored);
        return fail(error, code, NSFileOperation::Copy, destination);
    }
    return true;
}

bool NSFileManager::copyItemAtURL(const std::shared_ptr<NSURL>& source,
                                  const std::shared_ptr<NSURL>& destination, NSErrorPtr* error) const {
    // The source is resolved first, so if both URLs are unusable the error is about the source.
    auto from = filePath(source, NSFileOperation::Read, error);
    if (!from)
        return false;
    auto to = filePath(destination, NSFileOperation::Copy, error);
    return to && copyItemAtPath(*from, *to, error);
}

bool NSFileManager::moveItemAtPath(const std::string& source, const std::string& destination,
                                   NSErrorPtr* error) const {
    if (source.empty() || !pathExists(source)) {
        // errno still holds the reason from the lstat in pathExists.
        return fail(error, source.empty() ? ENOENT : errno, NSFileOperation::Move, source);
    }
    if (destination.empty())
        return fail(error, ENOENT, NSFileOperation::Move, destination);
    // rename would silently replace an existing file, so the destination has to be tested first.
    if (pathExists(destination))
        return fail(error, EEXIST, NSFileOperation::Move, destination);
    if (::rename(source.c_str(), destination.c_str()) == 0)
        return true;
    // EXDEV means the two paths are on different file systems, where rename cannot work. Only that
    // case goes on to the copy; the source is removed after the copy has fully succeeded.
    if (errno != EXDEV)
        return fail(error, errno, NSFileOperation::Move, source);
    if (!copyItemAtPath(source, destination, error))
        return false;
    // If this fails, the move returns false with the copy already in place at the destination.
    return removeItemAtPath(source, error);
}

bool NSFileManager::moveItemAtURL(const std::shared_ptr<NSURL>& source,
                                  const std::shared_ptr<NSURL>& destination, NSErrorPtr* error) const {
    auto from = filePath(source, NSFileOperation::Move, error);
    if (!from)
        return false;
    auto to = filePath(destination, NSFileOperation::Move, error);
    return to && moveItemAtPath(*from, *to, error);
}

bool NSFileManager::removeItemAtPath(const std::string& path, NSErrorPtr* error) const {
    // remove_all treats a missing path as success, so absence has to be detected here to be
    // reported. A dangling link passes the test and can be removed.
    if (path.empty() || !pathExists(path)) {
        return fail(error, path.empty() ? ENOENT : errno, NSFileOperation::Remove, path);
    }
    std::error_code code;
    // Removes a folder with all its contents, but for a symbolic link only the link.
    fs::remove_all(path, code);
    if (code)
        return fail(error, code, NSFileOperation::Remove, path);
    return true;
}

bool NSFileManager::removeItemAtURL(const std::shared_ptr<NSURL>& url, NSErrorPtr* error) const {
    auto path = filePath(url, NSFileOperation::Remove, error);
    return path && removeItemAtPath(*path, error);
}

std::optional<PlistDictionary> NSFileManager::attributesOfItemAtPath(const std::string& path,
                                                                     NSErrorPtr* error) const {
    struct stat info {};
    // Describes a symbolic link itself and not its target.
    if (path.empty() || ::lstat(path.c_str(), &info) != 0) {
        fail(error, path.empty() ? ENOENT : errno, NSFileOperation::Attributes, path);
        return std::nullopt;
    }
    // Joins the two parts of the timestamp: 10 s and 500000000 ns become 10.5.
    double modified = static_cast<double>(info.st_mtim.tv_sec) + info.st_mtim.tv_nsec / 1e9;
    // The mask on the mode drops the file type bits and keeps the permissions with the set-id and
    // sticky bits: 0100644 becomes 0644.
    return PlistDictionary{
        {NSFileSize, static_cast<int64_t>(info.st_size)},
        {NSFileModificationDate, NSDate(modified)},
        {NSFileType, typeName(info.st_mode)},
        {NSFilePosixPermissions, static_cast<int64_t>(info.st_mode & 07777)},
    };
}

std::optional<std::vector<std::string>> NSFileManager::contentsOfDirectoryAtPath(const std::string& path,
                                                                                 NSErrorPtr* error) const {
    if (path.empty()) {
        fail(error, ENOENT, NSFileOperation::List, path);
        return std::nullopt;
    }
    std::error_code code;
    fs::directory_iterator it(path, code);
    if (code) {
        fail(error, code, NSFileOperation::List, path);
        return std::nullopt;
    }
    std::vector<std::string> names;
    // A failed increment turns the iterator into the end iterator, so the loop can finish with an
    // error pending. The check after it discards the partial list.
    for (fs::directory_iterator end; it != end; it.increment(code)) {
        if (code)
            break;
        names.push_back(it->path().filename().string());
    }
    if (code) {
        fail(error, code, NSFileOperation::List, path);
        return std::nullopt;
    }
    // Directory order is unspecified, so sorting makes the result repeatable. The comparison is by
    // bytes: "B" comes before "a".
    std::sort(names.begin(), names.end());
    return names;
}

bool NSFileManager::createFileAtPath(const std::string& path, const std::optional<NSData>& contents) const {
    if (path.empty())
        return false;
    // No contents means an empty file. An existing file at the path is replaced, and the cause of
    // a failure is not passed on.
    const NSData empty;
    const NSData& data = contents ? *contents : empty;
    return fileio::writeFileAtomically(path, data.bytes().data(), data.length(), nullptr);
}

std::optional<NSData> NSFileManager::contentsAtPath(const std::string& path) const {
    return NSData::dataWithContentsOfFile(path);
}

std::shared_ptr<NSURL> NSFileManager::containerURLForSecurityApplicationGroupIdentifier(
    const std::string& groupIdentifier) const {
    auto path = appGroupContainerPath(groupIdentifier);
    // A group without a container gives a null URL.
    return path ? NSURL::fileURLWithPath(*path, true) : nullptr;
}

std::vector<std::shared_ptr<NSURL>> NSFileManager::URLsForDirectory(NSSearchPathDirectory directory,
                                                                    NSSearchPathDomainMask domainMask) const {
    std::vector<std::shared_ptr<NSURL>> urls;
    for (const auto& path : NSSearchPathForDirectoriesInDomains(directory, domainMask, true)) {
        // Marked as directories without looking at the disk here.
        urls.push_back(NSURL::fileURLWithPath(path, true));
    }
    return urls;
}
