/*
 * Builds the rejection so that one message serves both as the promise's text and as the error's
 * failure reason.
 */
#include "app/NativeComponents/FailureReasonRejection.h"

void rejectWithFailureReason(const RCTPromiseRejectBlock& reject, const std::string& domain,
                             const std::string& message) {
    reject("1", message, NSError::errorWithDomain(domain, 1, {{NSLocalizedFailureReasonErrorKey, message}}));
}
