#pragma once

#include <memory>
#include <string>

// The unified system log: logs named by a subsystem and a category, each message written
// with a type. Lines go to the same place as NSLog's (NSLogCapture sees them), as
// "[subsystem:category] type: message". Any thread.
enum os_log_type_t : unsigned char {
    OS_LOG_TYPE_DEFAULT = 0x00,
    OS_LOG_TYPE_INFO = 0x01,
    OS_LOG_TYPE_DEBUG = 0x02,
    OS_LOG_TYPE_ERROR = 0x10,
    OS_LOG_TYPE_FAULT = 0x11,
};

struct os_log_s {
    std::string subsystem;
    std::string category;
};
using os_log_t = std::shared_ptr<const os_log_s>;

os_log_t os_log_create(const std::string& subsystem, const std::string& category);
// Every type is enabled: the headless system keeps no per-subsystem configuration.
bool os_log_type_enabled(const os_log_t& log, os_log_type_t type);
void os_log_with_type(const os_log_t& log, os_log_type_t type, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// "default", "info", "debug", "error" or "fault".
const char* os_log_type_name(os_log_type_t type);
