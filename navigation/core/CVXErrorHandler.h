#pragma once

#include <string>

#include "platform/foundation/NSError.h"
#include "platform/runtime/RCTBridgeModule.h"

// The domain of every error the navigation library reports to the scripts.
inline const char* const CVXErrorDomain = "com.corvexkit";

// Codes of failed navigation commands.
enum CVXErrorCode : long {
    CVXErrorCodeOverlayNotFound = 1010,
    CVXErrorCodeComponentNotInStack = 1011,
    CVXErrorCodePopFailed = 1012,
    CVXErrorCodeModalNotFound = 1013,
};

// The one form in which failed commands reject their promise: the code as a decimal
// string, the message, and an error in CVXErrorDomain carrying the code and the message
// as failure reason.
class CVXErrorHandler {
public:
    static NSErrorPtr errorWithCode(long code, const std::string& description);
    // Builds the error and, when `reject` is set, calls it.
    static void reject(const RCTPromiseRejectBlock& reject, long code, const std::string& description);
};
