/*
 * Turns JSON maps into breadcrumbs and appends them to one list for the whole process. Additions
 * are queued to the main queue, and the list has no lock, so reading and clearing must happen on
 * the main thread too. A breadcrumb just added is not visible until the queue has run its block.
 */
#include "app/CrashReportUtils.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSLog.h"

namespace {

std::vector<CrashReportUtils::Breadcrumb>& crashReportScope() {
    // Allocated once and never freed, so blocks that run during process exit still find a live
    // list.
    static auto* scope = new std::vector<CrashReportUtils::Breadcrumb>;
    return *scope;
}

nlohmann::json breadcrumbEntry(const nlohmann::json& map, const char* key) {
    auto found = map.find(key);
    // A missing key gives JSON null, the same as a key whose value is null.
    return found == map.end() ? nlohmann::json() : *found;
}

}  // namespace

void CrashReportUtils::addBreadCrumb(const nlohmann::json& map) {
    if (!map.is_object())
        return;
    // The map is captured by copy, because the caller's may be gone when the block runs.
    dispatch_async(dispatch_get_main_queue(), [map] {
        Breadcrumb breadcrumb;
        auto level = breadcrumbEntry(map, "level");
        static const char* const levels[] = {"none", "debug", "info", "warning", "fatal"};
        // The fallback is missing from the list above because a match there would change nothing.
        breadcrumb.level = "error";
        for (auto name : levels) {
            if (level.is_string() && level.get<std::string>() == name)
                breadcrumb.level = name;
        }
        breadcrumb.category = breadcrumbEntry(map, "category");
        breadcrumb.type = breadcrumbEntry(map, "type");
        breadcrumb.message = breadcrumbEntry(map, "message");
        breadcrumb.data = breadcrumbEntry(map, "data");
        NSLog("[CrashReport] breadcrumb (%s): %s", breadcrumb.level.c_str(),
              breadcrumb.message.is_string() ? breadcrumb.message.get<std::string>().c_str() : "");
        crashReportScope().push_back(std::move(breadcrumb));
    });
}

std::vector<CrashReportUtils::Breadcrumb> CrashReportUtils::breadcrumbs() {
    return crashReportScope();
}

void CrashReportUtils::clearBreadcrumbs() {
    crashReportScope().clear();
}
