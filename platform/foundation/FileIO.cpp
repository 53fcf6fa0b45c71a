/*
 * Reads and writes whole files through POSIX calls, and holds a lock file across processes. The
 * read and write functions answer false on failure, most with an NSError as well, and their loops
 * retry calls interrupted by a signal. Descriptors are opened close-on-exec, so a program started
 * later does not inherit them. An atomic write goes through a temporary file, a sync and a rename;
 * a plain write truncates the target first, so a failure can leave it partly written.
 */
#include "platform/foundation/FileIO.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/foundation/FoundationErrors.h"

namespace fileio {
namespace {
// write may accept fewer bytes than asked: if 4 of 10 go out, the cursor moves 4 and 6 remain. On
// failure errno is left for the caller to read.
bool writeAll(int fd, const void* bytes, size_t length) {
    const char* cursor = static_cast<const char*>(bytes);
    while (length > 0) {
        ssize_t written = ::write(fd, cursor, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        cursor += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

// Makes a finished rename durable. Best effort: a folder that cannot be opened or synced is not
// reported, as the new file is already in place.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

bool readFile(const std::string& path, std::vector<uint8_t>& bytes, NSErrorPtr* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        NSSetError(error, NSFileErrorWithErrno(errno, NSFileOperation::Read, path));
        return false;
    }
    bool read = readOpenFile(fd, path, bytes, error);
    ::close(fd);
    return read;
}

bool readOpenFile(int fd, const std::string& path, std::vector<uint8_t>& bytes, NSErrorPtr* error) {
    struct stat info {};
    // Opening a directory read-only succeeds, so it is turned away here.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        NSSetError(error, NSFileErrorWithErrno(EISDIR, NSFileOperation::Read, path));
        return false;
    }
    bytes.clear();
    if (info.st_size > 0)
        bytes.reserve(static_cast<size_t>(info.st_size));
    uint8_t buffer[65536];
    // pread is given its own offset, so reading starts at byte 0 wherever the descriptor stands
    // and leaves that position unmoved. st_size only sizes the reservation; the loop ends at the
    // first empty read.
    for (off_t offset = 0;;) {
        ssize_t got = ::pread(fd, buffer, sizeof buffer, offset);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            NSSetError(error, NSFileErrorWithErrno(errno, NSFileOperation::Read, path));
            return false;
        }
        if (got == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + got);
        offset += got;
    }
    return true;
}

bool readRegularFile(const std::string& path, size_t maximumBytes, std::vector<uint8_t>& bytes,
                     struct stat* read) {
    // Non-blocking, so opening a pipe with no writer cannot hang before the check.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
              static_cast<uint64_t>(status.st_size) <= maximumBytes;
    if (ok) {
        bytes.resize(static_cast<size_t>(status.st_size));
        size_t done = 0;
        while (ok && done < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            // Zero here means the file shrank after fstat; that fails rather than returning a
            // buffer padded with zeros. Bytes appended meanwhile are not read.
            ok = n > 0;
            done += ok ? static_cast<size_t>(n) : 0;
        }
    }
    ::close(fd);
    if (ok && read)
        *read = status;
    return ok;
}

bool writeFile(const std::string& path, const void* bytes, size_t length, NSErrorPtr* error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        NSSetError(error, NSFileErrorWithErrno(errno, NSFileOperation::Write, path));
        return false;
    }
    bool ok = writeAll(fd, bytes, length);
    // Saved before close, which may overwrite errno.
    int code = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (!ok)
        NSSetError(error, NSFileErrorWithErrno(code, NSFileOperation::Write, path));
    return ok;
}

bool writeFileAtomically(const std::string& path, const void* bytes, size_t length, NSErrorPtr* error,
                         unsigned mode) {
    std::filesystem::path target(path);
    std::string folder = target.parent_path().string();
    // The temporary file sits beside the target because rename cannot cross file systems:
    // data/a.txt is written as data/.a.txt. plus six characters that mkostemp fills in.
    std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        NSSetError(error, NSFileErrorWithErrno(errno, NSFileOperation::Write, path));
        return false;
    }
    // mkostemp makes the file 0600, hence fchmod. fsync comes before the rename so that after a
    // crash the target's name does not lead to unwritten data.
    bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && writeAll(fd, bytes, length) && ::fsync(fd) == 0;
    int code = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && ::rename(pattern.c_str(), path.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        ::unlink(pattern.c_str());
        NSSetError(error, NSFileErrorWithErrno(code, NSFileOperation::Write, path));
        return false;
    }
    syncFolder(folder);
    return true;
}

ExclusiveFileLock::ExclusiveFileLock(const std::string& path) {
    std::error_code folderError;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), folderError);
    // The lock lives on a separate file because flock belongs to the opened file, and
    // writeFileAtomically puts a new file in the target's place.
    std::string lockPath = path + ".lock";
    auto fail = [&](const char* what) {
        int code = errno;
        error_ = NSError::errorWithDomain(
            NSPOSIXErrorDomain, code,
            {{NSLocalizedDescriptionKey, what + lockPath + ": " + std::strerror(code)}});
    };
    // A link planted at the lock's name would have the lock file made wherever it points.
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        fail("cannot open ");
        return;
    }
    int result;
    do {
        result = ::flock(fd_, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        fail("cannot lock ");
}

// Closing the file releases the lock.
ExclusiveFileLock::~ExclusiveFileLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

}  // namespace fileio
