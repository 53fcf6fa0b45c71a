/*
 * Keeps one process-wide atomic count that each reload request raises, so requests from several
 * threads are not lost and reading needs no lock.
 */
#include "platform/widgetkit/WidgetCenter.h"

#include <atomic>

#include "platform/foundation/NSLog.h"

namespace {
std::atomic<int> widgetTimelineReloads{0};
}  // namespace

WidgetCenter& WidgetCenter::shared() {
    static WidgetCenter center;
    return center;
}

void WidgetCenter::reloadAllTimelines() {
    ++widgetTimelineReloads;
    NSLog("[WidgetCenter] reloading all widget timelines");
}

int WidgetCenter::reloadAllTimelinesCount() const {
    return widgetTimelineReloads.load();
}
