#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/NSError.h"

struct stat;

// File reads and writes shared by the data, property-list, defaults and file-manager
// classes. Failures come back as Cocoa file errors, never as exceptions.
namespace fileio {

// The whole of a regular file.
bool readFile(const std::string& path, std::vector<uint8_t>& bytes, NSErrorPtr* error);

// The whole of an open regular file, from its start (the path names it in errors).
bool readOpenFile(int fd, const std::string& path, std::vector<uint8_t>& bytes, NSErrorPtr* error);

// The whole of the file, read only when it is a regular file of at most `maximumBytes`:
// a path from outside may name a pipe or a device, which is refused, never waited on or
// read without end. `status` gets what the open file said.
bool readRegularFile(const std::string& path, size_t maximumBytes, std::vector<uint8_t>& bytes,
                     struct stat* status = nullptr);

// Truncates and writes in place.
bool writeFile(const std::string& path, const void* bytes, size_t length, NSErrorPtr* error);

// Writes a temporary file in the target's folder, flushes it to disk, renames it over
// the target and flushes the folder: a reader (in any process) sees the old file or the
// new one, never a partial one, and a crash leaves at worst a stray temporary file. The
// file gets `mode` (0600 for secrets).
bool writeFileAtomically(const std::string& path, const void* bytes, size_t length, NSErrorPtr* error,
                         unsigned mode = 0644);

// An exclusive lock (flock) on "<path>.lock" between processes, held while the object
// lives; the folder is made when missing. When the lock could not be taken, `locked()` is
// NO and `error()` (an NSPOSIXErrorDomain error) says why.
class ExclusiveFileLock {
public:
    explicit ExclusiveFileLock(const std::string& path);
    ~ExclusiveFileLock();
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

    bool locked() const { return !error_; }
    const NSErrorPtr& error() const { return error_; }

private:
    int fd_ = -1;
    NSErrorPtr error_;
};

}  // namespace fileio
