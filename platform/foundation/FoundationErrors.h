#pragma once

#include <string>

#include "platform/foundation/NSError.h"

// Codes of NSCocoaErrorDomain used by the file, property-list and defaults classes.
enum : long {
    NSFileNoSuchFileError = 4,
    NSFileLockingError = 255,
    NSFileReadUnknownError = 256,
    NSFileReadNoPermissionError = 257,
    NSFileReadInvalidFileNameError = 258,
    NSFileReadCorruptFileError = 259,
    NSFileReadNoSuchFileError = 260,
    NSFileReadUnsupportedSchemeError = 262,
    NSFileWriteUnknownError = 512,
    NSFileWriteNoPermissionError = 513,
    NSFileWriteInvalidFileNameError = 514,
    NSFileWriteFileExistsError = 516,
    NSFileWriteUnsupportedSchemeError = 518,
    NSFileWriteOutOfSpaceError = 640,
    NSFileWriteVolumeReadOnlyError = 642,
    NSPropertyListReadCorruptError = 3840,
    NSPropertyListWriteInvalidError = 3852,
};

inline const char* const NSFilePathErrorKey = "NSFilePath";

// What a failing file call was doing; picks the Cocoa code family and the wording.
enum class NSFileOperation { Read, Write, Create, Copy, Move, Remove, List, Attributes };

// A Cocoa error for a failed system call on `path`: the Cocoa code that matches errno,
// a description naming the operation, the path and the system's reason, the path under
// NSFilePath, and the POSIX error (domain, code) under NSUnderlyingError.
NSErrorPtr NSFileErrorWithErrno(int posixCode, NSFileOperation operation, const std::string& path);
// A Cocoa error with a code and a description, the path under NSFilePath when not empty.
NSErrorPtr NSCocoaError(long code, const std::string& description, const std::string& path = {});

// Stores error in *out when out is not null (the usual NSError** out-parameter).
inline void NSSetError(NSErrorPtr* out, NSErrorPtr error) {
    if (out)
        *out = std::move(error);
}
