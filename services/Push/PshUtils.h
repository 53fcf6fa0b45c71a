#pragma once

#include <string>

#include "platform/foundation/NSData.h"

class PshUtils {
public:
    // Two lower-case hexadecimal digits per byte, in order, without separators.
    static std::string deviceTokenToString(const NSData& token);
};
