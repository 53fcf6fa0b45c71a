#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Breadcrumbs for crash reports. The crash-reporting client's scope is this process-wide
// list (the kit's stand-in keeps only its start options); each breadcrumb is also logged.
class CrashReportUtils {
public:
    struct Breadcrumb {
        std::string level;  // "none", "debug", "info", "warning", "fatal" or "error"
        nlohmann::json category, type, message, data;
    };

    // On the main queue, later: a breadcrumb from the map's "level" (any other value or
    // none gives "error"), "category", "type", "message" and "data".
    static void addBreadCrumb(const nlohmann::json& breadcrumb);
    // What the scope holds, oldest first (main thread).
    static std::vector<Breadcrumb> breadcrumbs();
    static void clearBreadcrumbs();
};
