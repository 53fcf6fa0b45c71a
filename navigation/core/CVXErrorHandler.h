#pragma once

#include <string>

#include "platform/foundation/NSError.h"
#include "platform/runtime/RCTBridgeModule.h"

// The domain of every error the navigation library reports to the scripts.
inline const char* const CVXErrorDomain = "com.corvexkit";

// Codes with which failed navigation commands reject, the only codes the scripts see.
enum CVXErrorCode : long {
    // dismissOverlay: the component id names no overlay.
    CVXErrorCodeOverlayNotFound = 1010,
    // popTo: the target is not a child of the stack.
    CVXErrorCodeComponentNotInStack = 1011,
    // pop, popTo, popToRoot: the stack has nothing to pop, or the component id is not found.
    CVXErrorCodePopFailed = 1012,
    // dismissModal: the component id names no modal.
    CVXErrorCodeModalNotFound = 1013,
    // Any other command whose target component id is not found or cannot take the command
    // (not in a stack, a preview on something that is not a screen, a tab selection that
    // names no tab of its bottom tabs), and a preview that its screen lets go before it
    // completes.
    CVXErrorCodeComponentNotFound = 1014,
    // A command whose layout or options no screen could show (an unknown node type, an
    // external component nobody registered, a stack without children, a layout nested too
    // deep, options a screen needs and lacks, a bad preview tag); nothing changes.
    CVXErrorCodeLayoutFailed = 1015,
    // A command whose new screen was still waiting to be shown when the script bundle
    // reloaded, or a modal whose presenting root a set root replaced before it appeared.
    CVXErrorCodeCommandDropped = 1016,
};

// The one form in which failed commands reject their promise: the code as a decimal
// string, the message, and an error in CVXErrorDomain carrying the code and the message
// as failure reason.
class CVXErrorHandler {
public:
    static NSErrorPtr errorWithCode(CVXErrorCode code, const std::string& description);
    // Builds the error and, when `reject` is set, calls it.
    static void reject(const RCTPromiseRejectBlock& reject, CVXErrorCode code,
                       const std::string& description);
};
