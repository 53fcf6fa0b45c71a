/*
 * Builds the media layer's errors, with their text under NSLocalizedDescriptionKey; a failing step
 * can directly return what AVFoundationFail answers.
 */
#include "platform/avfoundation/AVError.h"

NSErrorPtr AVFoundationError(long code, const std::string& description) {
    return NSError::errorWithDomain(AVFoundationErrorDomain, code,
                                    {{NSLocalizedDescriptionKey, description}});
}

bool AVFoundationFail(NSErrorPtr* error, const std::string& reason) {
    if (error)
        *error = AVFoundationError(AVErrorUnknown, reason);
    return false;
}
