#pragma once

#include <string>

#include "platform/foundation/NSError.h"

// The error domain of the media layer's failures.
inline const char* const AVFoundationErrorDomain = "AVFoundationErrorDomain";
// The code of a failure no more particular code names.
inline constexpr long AVErrorUnknown = -11800;

NSErrorPtr AVFoundationError(long code, const std::string& description);

// Sets *error (when error is not null) to an AVErrorUnknown error that says `reason`, for
// a step whose caller wraps it in its own error; answers false.
bool AVFoundationFail(NSErrorPtr* error, const std::string& reason);
