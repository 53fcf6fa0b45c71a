#pragma once

#include <string>

#include "platform/runtime/RCTBridgeModule.h"

// The shell modules' one way of refusing a call: code "1", the message, and an error of the
// module's domain with code 1 whose failure reason is the message.
void rejectWithFailureReason(const RCTPromiseRejectBlock& reject, const std::string& domain,
                             const std::string& message);
