/*
 * Copies the machine field out of a stack-local record, so the returned string owns its text.
 */
#include "platform/foundation/SystemName.h"

#include <sys/utsname.h>

std::optional<std::string> systemMachineName() {
    struct utsname names {};
    if (::uname(&names) != 0)
        return std::nullopt;
    return std::string(names.machine);
}
