/*
 * Starts the parked render of every child in one pass and tells the container when the last of
 * them is ready. Without children the group is empty, and the container hears on a later
 * main-queue turn.
 */
#include "navigation/tabs/BottomTabsTogetherAttacher.h"

#include "navigation/tabs/CVXBottomTabsController.h"
#include "platform/foundation/Dispatch.h"

void BottomTabsTogetherAttacher::attach(const std::shared_ptr<CVXBottomTabsController>& tabs) {
    auto group = dispatch_group_create();
    // A copy: rendering a tab must not change the list it is walked from.
    const auto children = tabs->childViewControllers();
    for (const auto& child : children) {
        // Entered before the render, so the group cannot run empty while this child is pending.
        dispatch_group_enter(group);
        renderParked(child, [group] { dispatch_group_leave(group); });
    }
    std::weak_ptr<CVXBottomTabsController> weakTabs = tabs;
    dispatch_group_notify(group, dispatch_get_main_queue(), [weakTabs] {
        if (auto tabs = weakTabs.lock())
            tabs->attacherDidFinish();
    });
}
