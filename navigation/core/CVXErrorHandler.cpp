/*
 * Shapes a failure into an error object and passes it to a reject block, with 1012 becoming the
 * string "1012" beside an error that carries the number.
 */
#include "navigation/core/CVXErrorHandler.h"

NSErrorPtr CVXErrorHandler::errorWithCode(CVXErrorCode code, const std::string& description) {
    return NSError::errorWithDomain(CVXErrorDomain, code, {{NSLocalizedFailureReasonErrorKey, description}});
}

void CVXErrorHandler::reject(const RCTPromiseRejectBlock& reject, CVXErrorCode code,
                             const std::string& description) {
    auto error = errorWithCode(code, description);
    if (reject)
        reject(std::to_string(code), description, error);
}
