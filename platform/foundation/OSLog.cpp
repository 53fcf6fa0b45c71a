/*
 * Formats a typed message printf-style and passes it to NSLogLine as one line, with the log's two
 * names and the type's name in front. A log is an immutable pair of names held by shared pointer,
 * so copies of the handle refer to the same pair.
 */
#include "platform/foundation/OSLog.h"

#include <cstdarg>

#include "platform/foundation/NSLog.h"

os_log_t os_log_create(const std::string& subsystem, const std::string& category) {
    return std::make_shared<const os_log_s>(os_log_s{subsystem, category});
}

bool os_log_type_enabled(const os_log_t& log, os_log_type_t) {
    return log != nullptr;
}

const char* os_log_type_name(os_log_type_t type) {
    switch (type) {
        case OS_LOG_TYPE_INFO:
            return "info";
        case OS_LOG_TYPE_DEBUG:
            return "debug";
        case OS_LOG_TYPE_ERROR:
            return "error";
        case OS_LOG_TYPE_FAULT:
            return "fault";
        case OS_LOG_TYPE_DEFAULT:
            // Leaves the switch, so that a value outside the enumerators also reads as "default".
            break;
    }
    return "default";
}

void os_log_with_type(const os_log_t& log, os_log_type_t type, const char* format, ...) {
    // A null log drops the message before any argument is read, in step with os_log_type_enabled,
    // which answers false for it.
    if (!log)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::string text = NSStringFromFormatArguments(format, arguments);
    va_end(arguments);
    NSLogLine("[" + log->subsystem + ":" + log->category + "] " + os_log_type_name(type) + ": " + text);
}
