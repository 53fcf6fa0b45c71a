/*
 * Turns failures into errors of the Cocoa domain. For a system call, the errno value and the kind
 * of operation together choose the Cocoa code, and the raw errno stays readable in the user info
 * under the underlying error. Failures that did not come from a system call bring their own code
 * and wording. The errno value arrives as an argument, so a caller must capture it before another
 * call overwrites it.
 */
#include "platform/foundation/FoundationErrors.h"

#include <cerrno>
#include <cstring>

namespace {
const char* verb(NSFileOperation operation) {
    switch (operation) {
        case NSFileOperation::Read:
            return "read";
        case NSFileOperation::Write:
            return "write";
        case NSFileOperation::Create:
            return "create";
        case NSFileOperation::Copy:
            return "copy";
        case NSFileOperation::Move:
            return "move";
        case NSFileOperation::Remove:
            return "remove";
        case NSFileOperation::List:
            return "list the contents of";
        case NSFileOperation::Attributes:
            return "read the attributes of";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "use";
}

// Splits the operations into two code families. A copy counts as writing, so ENOENT on a copy
// gives 4, where the same errno on a read gives 260.
bool isWriting(NSFileOperation operation) {
    return operation == NSFileOperation::Write || operation == NSFileOperation::Create ||
           operation == NSFileOperation::Copy || operation == NSFileOperation::Move ||
           operation == NSFileOperation::Remove;
}

long cocoaCode(int posixCode, NSFileOperation operation) {
    bool writing = isWriting(operation);
    switch (posixCode) {
        case ENOENT:
        case ENOTDIR:
            return writing ? NSFileNoSuchFileError : NSFileReadNoSuchFileError;
        case EACCES:
        case EPERM:
            return writing ? NSFileWriteNoPermissionError : NSFileReadNoPermissionError;
        case EEXIST:
        case ENOTEMPTY:
            return writing ? NSFileWriteFileExistsError : NSFileReadUnknownError;
        case ENAMETOOLONG:
        case EINVAL:
            return writing ? NSFileWriteInvalidFileNameError : NSFileReadInvalidFileNameError;
        // These two conditions have only write codes, so the operation makes no difference here or
        // for EROFS below.
        case ENOSPC:
        case EDQUOT:
            return NSFileWriteOutOfSpaceError;
        case EROFS:
            return NSFileWriteVolumeReadOnlyError;
        default:
            return writing ? NSFileWriteUnknownError : NSFileReadUnknownError;
    }
}
}  // namespace

NSErrorPtr NSFileErrorWithErrno(int posixCode, NSFileOperation operation, const std::string& path) {
    // Copied into a string at once, because a later strerror call may reuse the buffer.
    std::string reason = std::strerror(posixCode);
    nlohmann::json info = {
        {NSLocalizedDescriptionKey,
         "Couldn\u2019t " + std::string(verb(operation)) + " \u201c" + path + "\u201d: " + reason + "."},
        {NSLocalizedFailureReasonErrorKey, reason},
        {NSFilePathErrorKey, path},
        {NSUnderlyingErrorKey, {{"domain", NSPOSIXErrorDomain}, {"code", posixCode}}},
    };
    return NSError::errorWithDomain(NSCocoaErrorDomain, cocoaCode(posixCode, operation), std::move(info));
}

NSErrorPtr NSCocoaError(long code, const std::string& description, const std::string& path) {
    nlohmann::json info = {{NSLocalizedDescriptionKey, description}};
    if (!path.empty())
        info[NSFilePathErrorKey] = path;
    return NSError::errorWithDomain(NSCocoaErrorDomain, code, std::move(info));
}
